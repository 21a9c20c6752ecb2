/*
 * Runs the program named by the TARVEN_CONNFILE macro as a child process, feeds it standard input
 * and collects its exit code and both output streams. runConnfile chains startConnfile and
 * finishConnfile, which callers can also use apart to keep several runs going at once.
 */
#include "ConnfileRun.h"

#include <stdexcept>

QStringList connfileArguments(const QString &folder, const QString &host)
{
    return {"--host", host, "--database", "/data/" + host + ".fdb", "--user", "TARVEN", "--output-dir", folder};
}

void startConnfile(QProcess &process, const QStringList &arguments, const std::function<void()> &childSetup)
{
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(QStringLiteral(TARVEN_CONNFILE), arguments);
    if (!process.waitForStarted(10000))
        throw std::runtime_error("tarven-connfile did not start");
}

ConnfileRun finishConnfile(QProcess &process)
{
    if (!process.waitForFinished(30000))
        throw std::runtime_error("tarven-connfile did not end");
    ConnfileRun run;
    // A crash or kill gives -1, so it never looks like an exit code the tool returned.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ConnfileRun runConnfile(const QStringList &arguments, const QByteArray &input,
                        const std::function<void()> &childSetup)
{
    QProcess process;
    startConnfile(process, arguments, childSetup);
    process.write(input);
    process.closeWriteChannel();
    return finishConnfile(process);
}
