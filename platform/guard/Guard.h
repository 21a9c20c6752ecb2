#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace guard {

// The application's standard error report: a message box with the error's message,
// captioned with the application title. Tests replace the sink to record messages.
using ErrorSink = std::function<void(const QString &message)>;
void setErrorSink(ErrorSink sink); // empty restores the message box
void showStandardError(const QString &message);

// The text an exception carries; for a database error the server's message, below one
// sentence that explains it when its error codes say what the clerk ran into.
QString messageOf(const std::exception &e);

// A message box with the text shown as plain text: a server's or a peer's message that
// holds markup or a link is shown literally, never rendered (nor a file behind it loaded).
void showPlainTextBox(QMessageBox::Icon icon, const QString &caption, const QString &text);

// Runs a handler's body so that no exception leaves it: whatever it throws is handed to
// report (the standard error report when none is given) and the program carries on.
// Returns false when the body threw.
template <typename Body>
bool guarded(const ErrorSink &report, Body &&body) noexcept
{
    QString message;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception &e) {
        message = messageOf(e);
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        if (report)
            report(message);
        else
            showStandardError(message);
    } catch (...) {
        // a report that fails has nowhere left to go; the program carries on
    }
    return false;
}

template <typename Body>
bool guarded(Body &&body) noexcept
{
    return guarded(ErrorSink{}, std::forward<Body>(body));
}

} // namespace guard
