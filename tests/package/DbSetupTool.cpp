/*
 * Runs the set-up tool and isql-fb as child processes for the tests. run builds the tool's command
 * line, adds host and user from TestDatabase unless the caller gave them, puts the database
 * password and the caller's variables into the environment, feeds input on standard input, and
 * collects the exit code and both output streams into a ToolResult. The static helpers go to the
 * server directly through runIsql, with the credentials in ISC_USER and ISC_PASSWORD: as SYSDBA,
 * as a given user, or as the test user to drop a database. runIsql throws when isql cannot start
 * or exits non-zero, and isqlAs turns that into a false result.
 */
#include "DbSetupTool.h"

#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <stdexcept>

namespace {

// A database named in arguments needs no quoting (isql's CONNECT misreads an apostrophe).
QString runIsql(const QProcessEnvironment &env, const QString &script, const QStringList &arguments = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql stop at the first failing statement with a non-zero exit, so the exit check
    // below catches a statement the server refused.
    p.start("isql-fb", QStringList{"-q", "-b"} + arguments);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("isql-fb could not be started");
    p.write(script.toLatin1());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString out = QString::fromLatin1(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("isql-fb failed: " + out).toStdString());
    return out;
}

} // namespace

// Debian's server package leaves the generated SYSDBA password in this shell snippet.
QString DbSetupTool::sysdbaPassword()
{
    QFile file("/etc/firebird/3.0/SYSDBA.password");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the SYSDBA password file");
    // The quotes are optional: both ISC_PASSWORD=abc and ISC_PASSWORD="abc" give abc as the first
    // capture, which ends at a quote or a line end.
    const auto match = QRegularExpression(R"re(ISC_PASSWORD="?([^"\n]*)"?)re").match(QString::fromLatin1(file.readAll()));
    if (!match.hasMatch())
        throw std::runtime_error("no ISC_PASSWORD in the SYSDBA password file");
    return match.captured(1);
}

QStringList ToolResult::missingItems() const
{
    QStringList items;
    // Only lines that start with two spaces count, and they come back trimmed: "  tabel M_POLI"
    // gives "tabel M_POLI", while an unindented heading line is skipped.
    for (const QString &line : err.split('\n'))
        if (line.startsWith("  "))
            items << line.trimmed();
    return items;
}

DbSetupTool::DbSetupTool(QString program) : program_(std::move(program)) {}

ToolResult DbSetupTool::run(const QString &command, const QString &database, const QStringList &extra,
                            const QProcessEnvironment &env, const QByteArray &input) const
{
    QStringList args{command, "--database", database};
    // A --host or --user the caller passes in extra is kept, and the default is added only when it
    // is absent, so the tool sees each option once.
    if (!extra.contains("--host"))
        args << "--host" << TestDatabase::host();
    if (!extra.contains("--user"))
        args << "--user" << TestDatabase::user();
    args << extra;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This is set before the caller's variables are copied in, so a test can override
    // TARVEN_DB_PASSWORD through env or set it to an empty string.
    environment.insert("TARVEN_DB_PASSWORD", TestDatabase::password());
    for (const QString &key : env.keys())
        environment.insert(key, env.value(key));
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program_, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("the set-up tool did not start");
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000))
        throw std::runtime_error("the set-up tool did not end");
    ToolResult result;
    // A crash or kill is reported as -1 instead of the process's exit code, so a test that expects
    // 0 or a given code fails on it.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

QString DbSetupTool::freshDatabasePath(const QString &infix)
{
    // Id128 gives 32 hex digits without braces or dashes, and the first 16 keep names apart: infix
    // "x-" gives <dataDir>/tarven-test-x-<16 hex digits>.fdb.
    return TestDatabase::dataDir() + "/tarven-test-" + infix + QUuid::createUuid().toString(QUuid::Id128).left(16) + ".fdb";
}

void DbSetupTool::dropDatabase(const QString &path)
{
    // A create that failed early may have made no file, so the scope guards in the tests can call
    // this whatever happened.
    if (!QFile::exists(path))
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", TestDatabase::user());
    env.insert("ISC_PASSWORD", TestDatabase::password());
    // The database is passed as host:path on the command line, so the script holds no file name
    // that isql would need quoted.
    runIsql(env, "drop database;\n", {TestDatabase::host() + ":" + path});
}

QString DbSetupTool::isqlAsSysdba(const QString &script)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    // No database is named on the command line here, so the script has to connect by itself.
    env.insert("ISC_PASSWORD", sysdbaPassword());
    return runIsql(env, script);
}

bool DbSetupTool::isqlAs(const QString &user, const QString &password, const QString &database, const QString &script,
                         QString *output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", user);
    env.insert("ISC_PASSWORD", password);
    try {
        // Any failure of runIsql lands in the catch below, including a statement the server
        // refused; the exception text, which carries isql's output, is then handed back through
        // output.
        const QString out = runIsql(env, script, {TestDatabase::host() + ":" + database});
        if (output)
            *output = out;
        return true;
    } catch (const std::runtime_error &e) {
        if (output)
            *output = QString::fromUtf8(e.what());
        return false;
    }
}
