#include "TestDatabase.h"
#include "ReadTag.h"
#include "fb/BackgroundReader.h"
#include "fb/Query.h"
#include "fb/ReadThreads.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <future>
#include <memory>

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

fb::ConnectionParams paramsOf(const TestDatabase &tdb)
{
    return {tdb.connectionString(), TestDatabase::user(), TestDatabase::password(), {}};
}

// An owner with its reader, recording what reaches it.
struct RecordingOwner {
    QObject object;
    fb::BackgroundReader *reader = new fb::BackgroundReader(&object);
    QStringList applied;
    QStringList failures;

    template <class Work> void read(const fb::ConnectionParams &params, int channel, Work work)
    {
        reader->request<QString>(
            params, channel, work, [this](const QString &value) { applied << value; },
            [this](const fb::Error &e) { failures << e.message(); });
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
    void outcomesArriveInRequestOrder();
    void aBurstRunsOneRead();
    void aFailedReadIsReportedAndTheNextWorks();
    void aReaderKeepsOnlyAWellEndedAttachment();
    void cancelAllEndsRunningReadsQuickly();
    void cancelsAtEveryMomentLeaveTheClientWhole();

private:
    TestDatabase tdb_;
};

void TestBackgroundReads::supersededReadIsCancelledOnTheServer()
{
    RecordingOwner owner;
    owner.read(paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readSlow(c, "superseded", 0); });
    const Monitor monitor(tdb_);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.attachmentRunning("superseded") != 0, serverWaitMs);

    owner.read(paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readTag(c, "newer"); });
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.statementPresent("superseded"), serverWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(owner.applied, QStringList{"newer"}, serverWaitMs);
    QCOMPARE(owner.failures, QStringList{}); // the cancelled read's error is not the owner's either
    QVERIFY(!owner.reader->isReading(chart));
}

void TestBackgroundReads::destroyedOwnerGetsNothingAndItsAttachmentGoes()
{
    auto applied = std::make_shared<int>(0);
    auto *owner = new QObject;
    auto *reader = new fb::BackgroundReader(owner);
    reader->request<QString>(
        paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readSlow(c, "closedview", 0); },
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

// The chart's slow read was asked first, the grid's quick one second: the quick one waits.
// The older read is held on its worker until the test lets it go, so it finishes last
// however fast the server is.
void TestBackgroundReads::outcomesArriveInRequestOrder()
{
    QObject owner;
    auto *reader = new fb::BackgroundReader(&owner);
    QStringList applied;
    std::atomic<bool> quickDone = false;
    const auto release = std::make_shared<std::promise<void>>();
    const std::shared_future<void> released = release->get_future().share();
    const auto apply = [&](const QString &value) { applied << value; };
    const auto fail = [&](const fb::Error &e) { applied << "failed: " + e.message(); };
    reader->request<QString>(
        paramsOf(tdb_), chart,
        [released](fb::ReadContext &c) {
            const QString tag = readTag(c, "older");
            released.wait_for(std::chrono::milliseconds(serverWaitMs));
            return tag;
        },
        apply, fail);
    reader->request<QString>(
        paramsOf(tdb_), grid,
        [&quickDone](fb::ReadContext &c) {
            const QString tag = readTag(c, "newer");
            quickDone = true;
            return tag;
        },
        apply, fail);
    QTRY_VERIFY_WITH_TIMEOUT(quickDone, serverWaitMs);
    QVERIFY(reader->isReading(chart));
    QCOMPARE(applied, QStringList{}); // finished, but held back behind the older read
    release->set_value();
    QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 2, serverWaitMs);
    QCOMPARE(applied, (QStringList{"older", "newer"}));
}

// Fifty changes within a second: every read but the last is superseded and its outcome
// dropped; nearly all of them are stopped before their statement ends.
void TestBackgroundReads::aBurstRunsOneRead()
{
    QObject owner;
    auto *reader = new fb::BackgroundReader(&owner);
    QSignalSpy cancelled(reader, &fb::BackgroundReader::cancelled);
    auto completed = std::make_shared<std::atomic<int>>(0);
    QStringList applied;
    for (int i = 0; i < 50; ++i) {
        const QString tag = QStringLiteral("burst%1").arg(i);
        reader->request<QString>(
            paramsOf(tdb_), chart,
            [tag, completed](fb::ReadContext &c) {
                const QString value = readSlow(c, tag, 20);
                ++*completed;
                return value;
            },
            [&](const QString &value) { applied << value; }, [&](const fb::Error &e) { applied << e.message(); });
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 1, serverWaitMs);
    QVERIFY2(applied[0].endsWith(" burst49"), qPrintable(applied[0]));
    QCOMPARE(cancelled.size(), 49);
    QVERIFY(fb::readthreads::cancelAll(serverWaitMs)); // every superseded read has ended
    // A cancel that reaches the server in the instant between a read's calls finds nothing
    // running; such a read may still run its statement to the end (its outcome is dropped).
    QVERIFY2(completed->load() >= 1 && completed->load() <= 5, QByteArray::number(completed->load()));
    QCOMPARE(applied.size(), 1);
}

void TestBackgroundReads::aFailedReadIsReportedAndTheNextWorks()
{
    RecordingOwner owner;
    fb::ConnectionParams wrong = paramsOf(tdb_);
    wrong.databaseName += ".absent";
    owner.read(wrong, chart, [](fb::ReadContext &c) { return readTag(c, "x"); });
    QTRY_COMPARE_WITH_TIMEOUT(owner.failures.size(), 1, serverWaitMs);
    owner.read(paramsOf(tdb_), chart, [](fb::ReadContext &c) -> QString {
        fb::Query q(c.db, c.transaction);
        q.setSql("select no_such_column from rdb$database");
        q.execute();
        return {};
    });
    QTRY_COMPARE_WITH_TIMEOUT(owner.failures.size(), 2, serverWaitMs);
    QVERIFY2(owner.failures[1].contains("NO_SUCH_COLUMN"), qPrintable(owner.failures[1]));
    owner.read(paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readTag(c, "again"); });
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
    auto owner = std::make_unique<RecordingOwner>();
    const auto readConnection = [&] {
        const qsizetype before = owner->applied.size();
        owner->read(paramsOf(tdb_), chart, connectionOf);
        if (!QTest::qWaitFor([&] { return owner->applied.size() > before || !owner->failures.isEmpty(); },
                             serverWaitMs))
            return qlonglong(-1);
        return owner->failures.isEmpty() ? owner->applied.last().toLongLong() : qlonglong(-2);
    };

    const qlonglong first = readConnection();
    QVERIFY(first > 0);
    QCOMPARE(readConnection(), first);

    owner->read(paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readSlow(c, "keptthencancelled", 0); });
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

// What the end of the program does: a read running for minutes ends within seconds.
void TestBackgroundReads::cancelAllEndsRunningReadsQuickly()
{
    QObject owner;
    auto *reader = new fb::BackgroundReader(&owner);
    int outcomes = 0;
    reader->request<QString>(
        paramsOf(tdb_), chart, [](fb::ReadContext &c) { return readSlow(c, "atquit", 0); },
        [&](const QString &) { ++outcomes; }, [&](const fb::Error &) { ++outcomes; });
    const Monitor monitor(tdb_);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.attachmentRunning("atquit") != 0, serverWaitMs);
    QVERIFY(fb::readthreads::cancelAll(fb::readthreads::waitAtEndMs));
    QVERIFY(!monitor.statementPresent("atquit"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(outcomes, 0);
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
    const bool ended = race.waitForFinished(60000);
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
