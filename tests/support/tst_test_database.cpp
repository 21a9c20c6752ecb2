// The test database fixture when things go wrong: a server lost in the middle of a test
// function fails that function with a clear message and the next one runs on a database
// of its own; an exception that ends the run still leaves no database of it on the
// server. The test binary runs copies of itself as the test runs it checks.
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

#include <cstring>
#include <stdexcept>

namespace {

const char *const LostServerRunFlag = "--lost-server-run";
const char *const ThrowingRunFlag = "--throwing-run";

// A host on which nothing listens: a port that was free a moment ago.
QString unreachableHost()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QString("127.0.0.1/%1").arg(probe.serverPort());
}

// The server loses this process: isql reaches nothing until the guard goes.
auto serverLost()
{
    const QByteArray host = qgetenv("TARVEN_FB_HOST");
    qputenv("TARVEN_FB_HOST", unreachableHost().toLocal8Bit());
    return qScopeGuard([host] { qputenv("TARVEN_FB_HOST", host); });
}

void announce(const TestDatabase &db) { qInfo("database: %s", qPrintable(db.path())); }

} // namespace

// What the copies run.
class LostServerRun : public QObject {
    Q_OBJECT
private slots:
    void serverLostInTheMiddle()
    {
        TestDatabase db;
        announce(db);
        QCOMPARE(db.scalar("select 1 from rdb$database"), QString("1"));
        const auto back = serverLost();
        db.isql("select 1 from rdb$database;"); // fails this function, throws nothing
        QVERIFY2(QTest::currentTestFailed(), "the lost server did not fail the test function");
        QCOMPARE(db.scalar("select 1 from rdb$database"), QString()); // at once: already reported
    }
    void nextFunctionStartsAfresh()
    {
        TestDatabase db;
        announce(db);
        QCOMPARE(db.scalar("select 1 from rdb$database"), QString("1"));
    }
};

class ThrowingRun : public QObject {
    Q_OBJECT
private slots:
    void throwsOutOfTheFunction()
    {
        TestDatabase db;
        announce(db);
        throw std::runtime_error("a fault nobody caught");
    }
};

class TestDatabaseFixtureTest : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString output;
        QStringList databases; // as the copy announced them
    };

    static Run runCopy(const char *flag)
    {
        QProcess copy;
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(flag)});
        Run run;
        if (!copy.waitForFinished(120000))
            copy.kill();
        run.exitCode = copy.exitCode();
        run.status = copy.exitStatus();
        run.output = QString::fromLocal8Bit(copy.readAll());
        static const QRegularExpression announced(QStringLiteral("database: (\\S+)"));
        for (const auto &match : announced.globalMatch(run.output))
            run.databases << match.captured(1);
        return run;
    }

    // Whether the server still has the file: connecting to it is refused only when it does not.
    static bool onServer(const QString &path)
    {
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql-fb", {"-q", "-b", "-user", TestDatabase::user(), "-password", TestDatabase::password(),
                               TestDatabase::host() + ":" + path});
        isql.write("select 1 from rdb$database;\n");
        isql.closeWriteChannel();
        isql.waitForFinished(60000);
        return isql.exitCode() == 0;
    }

private slots:
    void aLostServerFailsOnlyTheFunctionItHappenedIn()
    {
        const Run run = runCopy(LostServerRunFlag);
        QVERIFY2(run.status == QProcess::NormalExit, qPrintable(run.output));
        QCOMPARE(run.exitCode, 1); // one function failed
        QVERIFY2(run.output.contains(QRegularExpression("FAIL!  : LostServerRun::serverLostInTheMiddle\\(\\) the "
                                                        "database server was lost while running SQL")),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains("PASS   : LostServerRun::nextFunctionStartsAfresh()"), qPrintable(run.output));
        QCOMPARE(run.databases.size(), 2);
        QVERIFY(run.databases.at(0) != run.databases.at(1));
        for (const QString &path : run.databases)
            QVERIFY2(!onServer(path), qPrintable(path + " was left on the server"));
    }

    void aRunEndedByAnExceptionLeavesNoDatabase()
    {
        const Run run = runCopy(ThrowingRunFlag);
        QVERIFY2(run.status == QProcess::CrashExit, qPrintable(run.output)); // QtTest ends the run
        QCOMPARE(run.databases.size(), 1);
        QVERIFY2(!onServer(run.databases.first()), qPrintable(run.databases.first() + " was left on the server"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], LostServerRunFlag) == 0) {
        LostServerRun run;
        return QTest::qExec(&run, 1, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], ThrowingRunFlag) == 0) {
        ThrowingRun run;
        return QTest::qExec(&run, 1, argv);
    }
    TestDatabaseFixtureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_test_database.moc"
