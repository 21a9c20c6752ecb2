#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The connection-file tool run as a separate process, as an installer runs it.
struct ConnfileRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The options every run needs, writing into folder; the password source is added by the caller.
QStringList connfileArguments(const QString &folder, const QString &host = QStringLiteral("srv1"));

// Starts the tool; childSetup runs in the child just before the tool starts (to close
// standard input, give it a terminal or another account).
void startConnfile(QProcess &process, const QStringList &arguments,
                   const std::function<void()> &childSetup = {});

// Runs the tool to its end with input on its standard input.
ConnfileRun runConnfile(const QStringList &arguments, const QByteArray &input,
                        const std::function<void()> &childSetup = {});

// Waits for the started tool to end and collects what it said.
ConnfileRun finishConnfile(QProcess &process);
