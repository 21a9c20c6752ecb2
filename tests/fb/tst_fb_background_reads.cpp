#include "TestDatabase.h"
#include "ReadTag.h"
#include "fb/BackgroundReader.h"
#include "fb/Query.h"
#include "fb/ReadThreads.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QDeadlineTimer>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// A read that keeps the server busy: 10,000 rows a step (a step takes tens of milliseconds),
// up to 100 steps; with `steps` 0 it runs for minutes (100,000,000 rows). The tag makes its
// text findable among the server's statements.
QString readSlow(fb::ReadContext &c, const QString &tag, int steps)
{
    fb::Query q(c.db, c.transaction);
    q.setSql(QStringLiteral("with recursive n(i) as (select 1 from rdb$database union all select i + 1 from n where i < 100)\n"
                            "select count(*) || ' %1' from n a cross join n b cross join n c %2")
                 .arg(tag, steps > 0 ? QStringLiteral("where c.i <= %1").arg(steps) : QStringLiteral("cross join n d")));
    q.execute();
    return q.value(0, 0).toString();
}

// What the monitoring tables say about the server's statements and attachments, read in a
// fresh transaction each time (the tables are a snapshot per transaction).
class Monitor {
public:
    explicit Monitor(const TestDatabase &tdb) : tdb_(tdb) {}
    // The attachment running a statement with this tag; 0 when none runs it.
    qlonglong attachmentRunning(const QString &tag) const
    {
        return tdb_.scalar(QStringLiteral("select first 1 mon$attachment_id from mon$statements "
                                          "where mon$state <> 0 and mon$sql_text containing '%1' "
                                          "and mon$attachment_id <> current_connection")
                               .arg(tag))
            .toLongLong();
    }
    bool statementPresent(const QString &tag) const
    {
        return tdb_.scalar(QStringLiteral("select count(*) from mon$statements where mon$sql_text containing '%1' "
                                          "and mon$attachment_id <> current_connection")
                               .arg(tag))
               != "0";
    }
    bool attachmentPresent(qlonglong id) const
    {
        return tdb_.scalar(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = %1").arg(id))
               != "0";
    }

private:
    const TestDatabase &tdb_;
};

// A data holder's connection: the reads attach with its parameters and ask its prompt.
struct Holder {
    explicit Holder(const TestDatabase &tdb, const QString &password = TestDatabase::password())
    {
        db.setDatabaseName(tdb.connectionString());
        db.setUserName(TestDatabase::user());
        db.setPassword(password);
    }
    fb::Database db;
};

// Stands in for the "Database login" dialog: counts its calls and answers as told.
struct CountingPrompt : fb::LoginPrompt {
    bool accept = true;
    QString password = TestDatabase::password();
    int calls = 0;
    bool askLogin(fb::ConnectionParams &params) override
    {
        ++calls;
        params.password = password;
        return accept;
    }
};

// An owner with its reader, recording what reaches it.
struct RecordingOwner {
    explicit RecordingOwner(const TestDatabase &tdb, const QString &password = TestDatabase::password())
        : holder(tdb, password)
    {
    }
    Holder holder;
    QObject object;
    fb::BackgroundReader *reader = new fb::BackgroundReader(&object);
    QStringList applied;
    QStringList failures;

    template <class Work> void read(int channel, Work work)
    {
        reader->request<QString>(
            holder.db, channel, work, [this](const QString &value) { applied << value; },
            [this](const fb::Error &e) { failures << e.message(); });
    }
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !reader->isReading(1) && !reader->isReading(2); }, 30000);
    }
};

constexpr int chart = 1;
constexpr int grid = 2;
constexpr int serverWaitMs = 30000;

} // namespace

// Reads off the window's thread, against the real server.
class TestBackgroundReads : public QObject {
    Q_OBJECT
private slots:
    void supersededReadIsCancelledOnTheServer();
    void destroyedOwnerGetsNothingAndItsAttachmentGoes();
    void aChannelNeverWaitsForAnother();
    void aFinishedOutcomeOfASupersededReadIsDropped();
    void aBurstRunsOneRead();
    void aFailedReadIsReportedAndTheNextWorks();
    void aReaderKeepsOnlyAWellEndedAttachment();
    void aReadOfSeveralStatementsSeesOneSnapshot();
    void credentialsAreSettledByTheHoldersPrompt_data();
    void credentialsAreSettledByTheHoldersPrompt();
    void cancelAllEndsRunningReadsQuickly();
    void cancelsAtEveryMomentLeaveTheClientWhole();

private:
    TestDatabase tdb_;
};

void TestBackgroundReads::supersededReadIsCancelledOnTheServer()
{
    RecordingOwner owner(tdb_);
    owner.read(chart, [](fb::ReadContext &c) { return readSlow(c, "superseded", 0); });
    const Monitor monitor(tdb_);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.attachmentRunning("superseded") != 0, serverWaitMs);

    owner.read(chart, [](fb::ReadContext &c) { return readTag(c, "newer"); });
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.statementPresent("superseded"), serverWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, QStringList{"newer"}, serverWaitMs);
    QCOMPARE(owner.failures, QStringList{}); // the cancelled read's error is not the owner's either
    QVERIFY(!owner.reader->isReading(chart));
}

void TestBackgroundReads::destroyedOwnerGetsNothingAndItsAttachmentGoes()
{
    auto applied = std::make_shared<int>(0);
    Holder holder(tdb_);
    auto *owner = new QObject;
    auto *reader = new fb::BackgroundReader(owner);
    reader->request<QString>(
        holder.db, chart, [](fb::ReadContext &c) { return readSlow(c, "closedview", 0); },
        [applied](const QString &) { ++*applied; }, [applied](const fb::Error &) { ++*applied; });
    const Monitor monitor(tdb_);
    qlonglong attachment = 0;
    QTRY_VERIFY_WITH_TIMEOUT((attachment = monitor.attachmentRunning("closedview")) != 0, serverWaitMs);

    delete owner;
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.attachmentPresent(attachment), serverWaitMs);
    // Anything the read had posted would be in the queue by now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(*applied, 0);
}

// The chart's slow read was asked first, the grid's quick one second: the grid's rows are
// shown as soon as they come, and the chart's when they come. The older read is held on its
// worker until the test lets it go, so it finishes last however fast the server is.
void TestBackgroundReads::aChannelNeverWaitsForAnother()
{
    RecordingOwner owner(tdb_);
    const auto release = std::make_shared<std::promise<void>>();
    const std::shared_future<void> released = release->get_future().share();
    owner.read(chart, [released](fb::ReadContext &c) {
        const QString tag = readTag(c, "older");
        released.wait_for(std::chrono::milliseconds(serverWaitMs));
        return tag;
    });
    owner.read(grid, [](fb::ReadContext &c) { return readTag(c, "newer"); });
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, QStringList{"newer"}, serverWaitMs);
    QVERIFY(owner.reader->isReading(chart));
    release->set_value();
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, (QStringList{"newer", "older"}), serverWaitMs);
}

// A read that has finished but whose outcome has not been handed on yet when a newer request
// of its channel comes: what it brought is not the newest request's, and is dropped (a
// print's rows of a month the boxes have left are never printed).
void TestBackgroundReads::aFinishedOutcomeOfASupersededReadIsDropped()
{
    RecordingOwner owner(tdb_);
    auto attachment = std::make_shared<std::atomic<qlonglong>>(0);
    owner.read(grid, [attachment](fb::ReadContext &c) {
        fb::Query q(c.db, c.transaction);
        q.setSql("select current_connection from rdb$database");
        q.execute();
        *attachment = q.value(0, 0).toLongLong();
        return QStringLiteral("left");
    });
    // No event is handled until the read has ended on its worker (its transaction rolled
    // back, the outcome about to be posted or posted).
    QDeadlineTimer deadline(serverWaitMs);
    while (!deadline.hasExpired()
           && (*attachment == 0
               || tdb_.scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = %1")
                                  .arg(attachment->load()))
                      != "0"))
        std::this_thread::yield();
    QVERIFY(!deadline.hasExpired());
    owner.read(grid, [](fb::ReadContext &c) { return readTag(c, "shown"); });
    QVERIFY(owner.settled());
    QCOMPARE(owner.applied, QStringList{"shown"});
    QCOMPARE(owner.failures, QStringList{});
}

// Fifty changes in a row: every read but the last is superseded and its outcome dropped;
// most of them are stopped before their statement ends (how many ran to their end depends on
// the machine, and is reported, not asserted).
void TestBackgroundReads::aBurstRunsOneRead()
{
    RecordingOwner owner(tdb_);
    QSignalSpy cancelled(owner.reader, &fb::BackgroundReader::cancelled);
    auto completed = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 50; ++i) {
        const QString tag = QStringLiteral("burst%1").arg(i);
        owner.read(chart, [tag, completed](fb::ReadContext &c) {
            const QString value = readSlow(c, tag, 20);
            ++*completed;
            return value;
        });
        QCoreApplication::processEvents(); // as between a clerk's keystrokes
    }
    QVERIFY(owner.settled());
    QCOMPARE(owner.applied.size(), 1);
    QVERIFY2(owner.applied[0].endsWith(" burst49"), qPrintable(owner.applied[0]));
    QCOMPARE(owner.failures, QStringList{});
    QCOMPARE(cancelled.size(), 49);
    QVERIFY(fb::readthreads::cancelAll(serverWaitMs)); // every superseded read has ended
    qInfo("%d of 50 reads ran their statement to its end", completed->load());
    QCOMPARE(owner.applied.size(), 1);
}

void TestBackgroundReads::aFailedReadIsReportedAndTheNextWorks()
{
    RecordingOwner owner(tdb_);
    const QString rightName = owner.holder.db.params().databaseName;
    owner.holder.db.setDatabaseName(rightName + ".absent");
    owner.read(chart, [](fb::ReadContext &c) { return readTag(c, "x"); });
    QTRY_COMPARE_WITH_TIMEOUT(owner.failures.size(), 1, serverWaitMs);
    owner.holder.db.setDatabaseName(rightName);
    owner.read(chart, [](fb::ReadContext &c) -> QString {
        fb::Query q(c.db, c.transaction);
        q.setSql("select no_such_column from rdb$database");
        q.execute();
        return {};
    });
    QTRY_COMPARE_WITH_TIMEOUT(owner.failures.size(), 2, serverWaitMs);
    QVERIFY2(owner.failures[1].contains("NO_SUCH_COLUMN"), qPrintable(owner.failures[1]));
    owner.read(chart, [](fb::ReadContext &c) { return readTag(c, "again"); });
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, QStringList{"again"}, serverWaitMs);
}

// The attachment of a read that ended well serves the next one; a cancelled read's is
// detached, one that died on the server meanwhile is replaced unseen, and the owner's end
// detaches the one kept.
void TestBackgroundReads::aReaderKeepsOnlyAWellEndedAttachment()
{
    const auto connectionOf = [](fb::ReadContext &c) {
        fb::Query q(c.db, c.transaction);
        q.setSql("select current_connection from rdb$database");
        q.execute();
        return q.value(0, 0).toString();
    };
    const Monitor monitor(tdb_);
    auto owner = std::make_unique<RecordingOwner>(tdb_);
    const auto readConnection = [&] {
        const qsizetype before = owner->applied.size();
        owner->read(chart, connectionOf);
        if (!QTest::qWaitFor([&] { return owner->applied.size() > before || !owner->failures.isEmpty(); },
                             serverWaitMs))
            return qlonglong(-1);
        return owner->failures.isEmpty() ? owner->applied.last().toLongLong() : qlonglong(-2);
    };

    const qlonglong first = readConnection();
    QVERIFY(first > 0);
    QCOMPARE(readConnection(), first);

    owner->read(chart, [](fb::ReadContext &c) { return readSlow(c, "keptthencancelled", 0); });
    QTRY_COMPARE_WITH_TIMEOUT(monitor.attachmentRunning("keptthencancelled"), first, serverWaitMs);
    const qlonglong second = readConnection(); // supersedes the slow read
    QVERIFY(second > 0 && second != first);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.attachmentPresent(first), serverWaitMs);
    QCOMPARE(readConnection(), second);

    tdb_.isql(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1; commit;").arg(second));
    const qlonglong third = readConnection();
    QCOMPARE(owner->failures, QStringList{});
    QVERIFY(third > 0 && third != second);

    owner.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.attachmentPresent(third), serverWaitMs);
}

// A list and its counts read in one read agree: a row committed between the two statements
// is seen by neither.
void TestBackgroundReads::aReadOfSeveralStatementsSeesOneSnapshot()
{
    tdb_.isql("create table snapshot_rows (n integer); commit;");
    RecordingOwner owner(tdb_);
    auto firstCounted = std::make_shared<std::atomic<bool>>(false);
    auto committed = std::make_shared<std::promise<void>>();
    std::shared_future<void> insertDone = committed->get_future().share();
    const auto count = [](fb::ReadContext &c) {
        fb::Query q(c.db, c.transaction);
        q.setSql("select count(*) from snapshot_rows");
        q.execute();
        return q.value(0, 0).toString();
    };
    owner.read(grid, [=](fb::ReadContext &c) {
        const QString before = count(c);
        *firstCounted = true;
        insertDone.wait_for(std::chrono::milliseconds(serverWaitMs));
        return before + "/" + count(c);
    });
    QTRY_VERIFY_WITH_TIMEOUT(*firstCounted, serverWaitMs);
    tdb_.isql("insert into snapshot_rows values (1); commit;");
    committed->set_value();
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, QStringList{"0/0"}, serverWaitMs);
}

void TestBackgroundReads::credentialsAreSettledByTheHoldersPrompt_data()
{
    QTest::addColumn<QString>("filePassword");   // the holder's password before the read
    QTest::addColumn<bool>("accept");            // the prompt's answer
    QTest::addColumn<QString>("typed");          // what is typed at the prompt
    QTest::addColumn<QString>("outcome");        // what reaches the owner
    QTest::addColumn<int>("promptsForTwoReads"); // prompts after a second read
    const QString right = TestDatabase::password();
    QTest::newRow("empty password, right one typed") << "" << true << right << "read" << 1;
    QTest::newRow("refused password, right one typed") << "wrong" << true << right << "read" << 1;
    QTest::newRow("empty password, prompt cancelled") << "" << false << right << "Login database dibatalkan" << 2;
    QTest::newRow("refused password, wrong one typed") << "wrong" << true << "wrong2" << "failed" << 2;
    QTest::newRow("right password: no prompt") << right << true << right << "read" << 0;
}

// Settled on this thread with the holder's prompt before (empty password) or after a read
// the server refused; what was confirmed serves the holder's later reads, and a cancelled or
// refused answer is asked again at the next read.
void TestBackgroundReads::credentialsAreSettledByTheHoldersPrompt()
{
    QFETCH(QString, filePassword);
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, outcome);
    QFETCH(int, promptsForTwoReads);
    CountingPrompt prompt;
    prompt.accept = accept;
    prompt.password = typed;
    RecordingOwner owner(tdb_, filePassword);
    owner.holder.db.setLoginPrompt(&prompt);
    for (int read = 0; read < 2; ++read) {
        owner.read(grid, [](fb::ReadContext &c) { return readTag(c, "read"); });
        QVERIFY(owner.settled());
    }
    const QStringList outcomes = owner.applied + owner.failures;
    QCOMPARE(outcomes.size(), 2);
    for (const QString &got : outcomes) {
        if (outcome == "failed")
            QVERIFY2(owner.applied.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.contains(outcome), qPrintable(got));
    }
    QCOMPARE(prompt.calls, promptsForTwoReads);
}

// What the end of the program does: a read running for minutes ends within seconds.
void TestBackgroundReads::cancelAllEndsRunningReadsQuickly()
{
    RecordingOwner owner(tdb_);
    owner.read(chart, [](fb::ReadContext &c) { return readSlow(c, "atquit", 0); });
    const Monitor monitor(tdb_);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.attachmentRunning("atquit") != 0, serverWaitMs);
    QVERIFY(fb::readthreads::cancelAll(fb::readthreads::waitAtEndMs));
    QVERIFY(!monitor.statementPresent("atquit"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(owner.applied + owner.failures, QStringList{});
}

// A thousand reads, each cancelled at another moment of its life (before the attach, while
// it reads, while its worker detaches), in a process that then ends as the program does: it
// must end by itself with everything read, and leave no attachment behind.
void TestBackgroundReads::cancelsAtEveryMomentLeaveTheClientWhole()
{
    QProcess race;
    race.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    race.start(QStringLiteral(CANCEL_RACE_PATH),
               {tdb_.connectionString(), TestDatabase::user(), TestDatabase::password(), "1000"});
    QVERIFY(race.waitForStarted());
    const bool ended = race.waitForFinished(120000);
    if (!ended)
        race.kill();
    QVERIFY2(ended, "the process did not end");
    QCOMPARE(race.exitStatus(), QProcess::NormalExit);
    QCOMPARE(race.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(tdb_.scalar("select count(*) from mon$attachments where mon$attachment_id <> "
                                          "current_connection and mon$remote_protocol is not null"),
                              QString("0"), serverWaitMs);
}

QTEST_GUILESS_MAIN(TestBackgroundReads)
#include "tst_fb_background_reads.moc"
