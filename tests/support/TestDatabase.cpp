/*
 * Creates a Firebird database for each fixture by piping a create statement, the schema and any
 * extra scripts into isql-fb, runs later SQL against it the same way, and drops it in the
 * destructor. Every isql call goes through runIsql, and a failed run goes to fail, which reads
 * isql's text to tell a lost server from a faulty script. A lost server records the running test
 * function and data row in lostIn_, so isql returns an empty string for the rest of that function
 * and scalar does too. Host, account, password and folders come from environment variables, each
 * with a fallback.
 */
#include "TestDatabase.h"

#include "RunDatabases.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <stdexcept>

namespace {

QString envOr(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    // A variable that is unset and one set to an empty value both give the fallback.
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}

struct IsqlRun {
    bool ok = false;
    QString output;
};

IsqlRun runIsql(const QStringList &args, const QString &script)
{
    QProcess p;
    // Merging the channels puts isql's error text into the same output that serverLost and the
    // failure messages read.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("isql-fb", args);
    if (!p.waitForStarted(10000))
        return {false, "isql-fb could not be started"};
    p.write(script.toLatin1());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    const QString out = QString::fromLatin1(p.readAll());
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out};
}

// isql's words for a server it cannot reach or that went away in the middle.
bool serverLost(const QString &isqlOutput)
{
    // The search is for case-insensitive substrings. The last entry is runIsql's own message when
    // the process never started, so that case also counts as a lost server.
    static const char *const signs[] = {"Unable to complete network request", "Error reading data from the connection",
                                        "Error writing data to the connection", "connection shutdown",
                                        "Connection lost", "connection refused", "isql-fb could not be started"};
    for (const char *sign : signs) {
        if (isqlOutput.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString scriptText(const QString &item)
{
    // An item such as "sql:commit;" gives the text "commit;". Anything else is read as a file
    // path, and an unreadable file throws even inside a test function.
    if (item.startsWith("sql:"))
        return item.mid(4);
    QFile f(item);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + item).toStdString());
    return QString::fromLatin1(f.readAll());
}

} // namespace

QString TestDatabase::host() { return envOr("TARVEN_FB_HOST", "localhost"); }
QString TestDatabase::user() { return envOr("TARVEN_FB_USER", "TARVEN"); }
QString TestDatabase::password() { return envOr("TARVEN_FB_PASSWORD", "tarven3"); }
QString TestDatabase::sourceDir() { return envOr("TARVEN_SOURCE_DIR", QString(TARVEN_SOURCE_DIR_DEFAULT)); }
QString TestDatabase::dataDir() { return envOr("TARVEN_FB_DATA", "/var/lib/firebird/3.0/data"); }

TestDatabase::TestDatabase(const QStringList &extraScripts, bool withSchema)
{
    // The name takes the first 16 hex digits of a fresh UUID, so fixtures in one run get different
    // files.
    path_ = dataDir() + "/tarven-test-" + QUuid::createUuid().toString(QUuid::Id128).left(16) + ".fdb";
    // The create statement carries the credentials itself, which is why the create run passes none
    // on the command line, unlike isql().
    QString script = QString("create database '%1:%2' user '%3' password '%4' default character set WIN1252;\n")
                         .arg(host(), path_, user(), password());
    if (withSchema)
        script += scriptText(sourceDir() + "/db/schema.sql") + "\n";
    for (const QString &extra : extraScripts)
        script += scriptText(extra) + "\n";
    script += "commit;\n";
    // Registered before it exists: a create cut off half way leaves a file to drop.
    runDatabases().add(connectionString());
    const IsqlRun run = runIsql({"-q", "-b"}, script);
    if (!run.ok)
        fail("creating the test database", run.output);
}

TestDatabase::~TestDatabase()
{
    // A test that stopped the server leaves the file; the end of the run tries again, and
    // the next set-up run removes stale test databases.
    if (dropTestDatabase(connectionString()))
        runDatabases().remove(connectionString());
}

namespace {

QString runningTestFunction()
{
    // Gives, for example, "myTest/row1", or "myTest/" when there is no data row. Outside a test
    // function it gives an empty string, which lostInThisFunction never matches.
    return QTest::currentTestFunction() ? QString::fromLatin1(QTest::currentTestFunction()) + '/'
                                              + QString::fromLatin1(QTest::currentDataTag())
                                        : QString();
}

} // namespace

bool TestDatabase::lostInThisFunction() const { return !lostIn_.isEmpty() && lostIn_ == runningTestFunction(); }

void TestDatabase::fail(const QString &what, const QString &isqlOutput) const
{
    const bool lostNow = serverLost(isqlOutput);
    if (lostNow)
        lostIn_ = runningTestFunction();
    const QString message =
        lostNow ? QString("the database server was lost while %1: this test function stops here, the next one "
                          "starts with a database of its own. isql said: %2")
                      .arg(what, isqlOutput.trimmed())
                : QString("isql failed while %1: %2").arg(what, isqlOutput.trimmed());
    // Outside a test function QTest::qFail has no function to fail, so the message is thrown
    // instead.
    if (!QTest::currentTestFunction())
        throw std::runtime_error(message.toStdString());
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

QString TestDatabase::isql(const QString &sql) const
{
    if (lostInThisFunction()) // already reported: the rest of the function fails on its own checks
        return {};
    const IsqlRun run = runIsql({"-q", "-b", "-user", user(), "-password", password(), connectionString()}, sql);
    if (!run.ok) {
        fail("running SQL on " + path_, run.output);
        return {};
    }
    return run.output;
}

QString TestDatabase::scalar(const QString &query) const
{
    // "set list on" prints "COLUMN  value" lines, one per column.
    const QString out = isql("set list on;\n" + query + ";\n");
    for (const QString &line : out.split('\n')) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        // For a line "CONSTANT   1" the first space ends the column name and the trimmed rest,
        // "1", is returned. Only the first non-empty line counts, and isql's "<null>" becomes an
        // empty string.
        const int gap = t.indexOf(' ');
        return gap < 0 ? QString() : (t.mid(gap).trimmed() == "<null>" ? QString() : t.mid(gap).trimmed());
    }
    return {};
}
