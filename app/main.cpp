#include "GuardedApplication.h"
#include "Program.h"
#include "Resources.h"

#include "DatabaseLoginDialog.h"

#include "guard/Guard.h"
#include "guard/SignalRoute.h"
#include "instance/SingleInstance.h"
#include "runtime/RuntimeFolder.h"

#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("TARVEN");
    // The main window closes the program itself, only from the home view.
    QApplication::setQuitOnLastWindowClosed(true);
    // SIGTERM, SIGINT and SIGHUP end the program in order; until the main window exists
    // they wait in the route.
    guard::SignalRoute signalRoute;

    // The pipe and the single-instance guard live in the runtime folder; in one that other
    // accounts may use they could be reached or replaced, so the program does not start.
    const QString runtimeProblem = runtimefolder::problemWith(runtimefolder::path());
    if (!runtimeProblem.isEmpty()) {
        qCritical("%s", qUtf8Printable(runtimeProblem));
        guard::showPlainTextBox(QMessageBox::Critical, "TARVEN", runtimeProblem);
        return 1;
    }

    // A second copy with the same file name tells the first and ends, showing nothing.
    instance::SingleInstance singleInstance(instance::SingleInstance::keyForExecutable());
    try {
        if (!singleInstance.claim())
            return 0;
    } catch (const std::exception &e) {
        // Not "another copy runs": the lock file itself cannot be made or opened.
        const QString message = QStringLiteral("Aplikasi tidak dapat dimulai:\n%1").arg(QString::fromLocal8Bit(e.what()));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        guard::showPlainTextBox(QMessageBox::Critical, "TARVEN", message);
        return 1;
    }

    initResources();
    DatabaseLoginDialog loginPrompt;
    fb::Database::setDefaultLoginPrompt(&loginPrompt);
    Program program(QCoreApplication::applicationDirPath());
    try {
        program.createAll();
    } catch (const std::exception &e) {
        guard::showPlainTextBox(QMessageBox::Critical, "TARVEN", QString::fromLocal8Bit(e.what()));
        return 1;
    }
    return program.run(singleInstance, signalRoute);
}
