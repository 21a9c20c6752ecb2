/*
 * Reports errors through the sink set last, or, when that sink is empty, through a plain-text
 * critical box captioned with the application name; messageOf turns an exception into the reported
 * text.
 */
#include "Guard.h"

#include "ServerErrorText.h"

#include "fb/Error.h"

#include <QApplication>
#include <QMessageBox>

namespace guard {

namespace {
ErrorSink &sink()
{
    // A function-local static, so the sink exists before its first setter or user runs.
    static ErrorSink s;
    return s;
}
} // namespace

void setErrorSink(ErrorSink s) { sink() = std::move(s); }

void showStandardError(const QString &message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    showPlainTextBox(QMessageBox::Critical, QApplication::applicationName(), message);
}

void showPlainTextBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString messageOf(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const fb::Error *>(&e))
        return explainedServerError(*dbError);
    return QString::fromLocal8Bit(e.what());
}

} // namespace guard
