#include "GuardedApplication.h"
#include "Program.h"
#include "Resources.h"

#include "DatabaseLoginDialog.h"

#include "guard/Guard.h"
#include "guard/SignalRoute.h"
#include "instance/SingleInstance.h"
#include "runtime/RuntimeFolder.h"
#include "Translation.h"

#include <QDialog>
#include <QMessageBox>

#include <cstdio>

namespace {

// Until sign-in starts, a routed signal closes the start-up box that shows (a fault's
// report ends the start as its OK would); the steps after it ask the route and stop.
QMetaObject::Connection closeStartUpBoxesOnSignal(guard::SignalRoute &route)
{
    return QObject::connect(&route, &guard::SignalRoute::signalReceived, [] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->reject();
    });
}

// A start-up fault: on standard error for the log and the terminal, and in a box.
int stopStart(const QString &message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    guard::showPlainTextBox(QMessageBox::Critical, "TARVEN", message);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("TARVEN");
    // Before the first box: Qt's own buttons and dialogs in the desk's language.
    translation::installForDesk(app);
    // The main window closes the program itself, only from the home view.
    QApplication::setQuitOnLastWindowClosed(true);
    // SIGTERM, SIGINT and SIGHUP end the program in order: before sign-in by closing the
    // start-up box that shows and stopping the start, from sign-in on through the main window.
    guard::SignalRoute signalRoute;
    const QMetaObject::Connection startUpEnd = closeStartUpBoxesOnSignal(signalRoute);

    // The pipe and the single-instance guard live in the runtime folder; in one that other
    // accounts may use they could be reached or replaced, so the program does not start.
    const QString runtimeProblem = runtimefolder::problemWith(runtimefolder::path());
    if (!runtimeProblem.isEmpty())
        return stopStart(runtimeProblem);

    // A second copy with the same file name hands its notice to the first and ends at once,
    // showing nothing; the first shows the notice and comes to the front.
    instance::SingleInstance singleInstance(instance::SingleInstance::keyForExecutable());
    try {
        if (!singleInstance.claim())
            return 0;
    } catch (const std::exception &e) {
        // Not "another copy runs": the lock file itself cannot be made or opened.
        return stopStart(QStringLiteral("Aplikasi tidak dapat dimulai:\n%1").arg(QString::fromLocal8Bit(e.what())));
    }

    initResources();
    DatabaseLoginDialog loginPrompt;
    fb::Database::setDefaultLoginPrompt(&loginPrompt);
    Program program(QCoreApplication::applicationDirPath());
    try {
        program.createAll();
    } catch (const std::exception &e) {
        return stopStart(QString::fromLocal8Bit(e.what()));
    }
    QObject::disconnect(startUpEnd); // from sign-in on, the main window ends the program in order
    return program.run(singleInstance, signalRoute);
}
