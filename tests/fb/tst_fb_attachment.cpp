// A connection's attachment: thrown away when lost or silent, and made ahead of time then
// taken, dropped, detached or handed over.
#include "ConnectionChecks.h"
#include "guard/ServerErrorText.h"

class TestAttachment : public QObject {
    Q_OBJECT

private slots:
    void killedAttachmentIsThrownAwayAndReattached();
    void silentServerEndsTheConnectAfterTheTimeout();
    void closeAfterALostConnectionReadsAfresh();
    void openTakesTheAttachmentMadeAhead();
    void attachmentMadeAheadWithOtherParametersIsDropped();
    void attachmentMadeAheadThatNobodyTakesIsDetached_data();
    void attachmentMadeAheadThatNobodyTakesIsDetached();
    void openWaitsForTheAttemptUnderWayInsteadOfASecondOne();
    void attachmentHandedOverToAnotherConnection();
};

void TestAttachment::killedAttachmentIsThrownAwayAndReattached()
{
    TestDatabase tdb({"sql:insert into dokter values ('A', '1', 'x');"});
    Holder victim(tdb), killer(tdb);
    fb::DataSet ds(victim.db, victim.read, victim.snapshotWrite);
    ds.setSelectSql("select * from dokter");
    ds.setUpdateSql("UPDATE DOKTER SET NIP = :NIP WHERE NAMA = :OLD_NAMA");
    ds.setAutoCommit(true);
    ds.open();
    fb::Query id(victim.db, victim.read);
    id.setSql("select current_connection from rdb$database");
    id.execute();
    execCommitted(killer, killer.committedWrite,
                  "delete from mon$attachments where mon$attachment_id = " + id.value(0, 0).toString());

    ds.edit();
    ds.setFieldValue("NIP", "2");
    const auto e = errorOf([&] { ds.post(); });
    QVERIFY2(e, "posted through a killed attachment");
    QVERIFY2(e->kind() == Error::Kind::ConnectionLost, qPrintable(e->message()));
    QVERIFY(!victim.db.isConnected());
    QVERIFY(!victim.read.isActive());
    QCOMPARE(ds.state(), fb::DataSet::State::Edit); // what was typed is kept
    ds.post(); // the next use attaches afresh
    QVERIFY(victim.db.isConnected());
    QCOMPARE(tdb.scalar("select nip from dokter"), QString("2"));
}

// A port that takes the connection and never answers (the kernel accepts it for a listening
// socket nobody serves): without a connect timeout the attach would wait for minutes. One
// wait, no login prompt (no user name or password can mend it), and the message says the
// server did not answer.
void TestAttachment::silentServerEndsTheConnectAfterTheTimeout()
{
    SilentServer silent;
    StubPrompt prompt;
    prompt.password = TestDatabase::password();
    fb::Database db;
    db.setDatabaseName(QStringLiteral("127.0.0.1/%1:/nowhere/silent.fdb").arg(silent.port()));
    db.setUserName(TestDatabase::user());
    db.setPassword(TestDatabase::password());
    db.setLoginPrompt(&prompt);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto error = errorOf([&] { db.open(); });
    QVERIFY(error);
    QCOMPARE(error->kind(), fb::Error::Kind::ConnectFailed);
    QVERIFY(!db.isConnected());
    QCOMPARE(prompt.calls, 0);
    QCOMPARE(silent.connectionsTaken(), 1);
    const QString said = QStringLiteral("tidak menjawab dalam %1 detik").arg(fb::Database::connectTimeoutSeconds);
    const QString explained = guard::explainedServerError(*error);
    QVERIFY2(explained.contains(said), qPrintable(explained));
    // Reported, not asserted: timing belongs to the benchmarks.
    qInfo("silent server reported after %lld ms (timeout %d s)", elapsed.elapsed(), fb::Database::connectTimeoutSeconds);
}

// Once a lost connection has been seen, closing still closes the datasets: reopening reads
// the database as it is now, with a row another workstation added meanwhile.
void TestAttachment::closeAfterALostConnectionReadsAfresh()
{
    TestDatabase tdb({"sql:insert into dokter values ('A', '1', 'x');"});
    Holder victim(tdb), killer(tdb);
    fb::DataSet ds(victim.db, victim.read, victim.snapshotWrite);
    ds.setSelectSql("select * from dokter order by nama");
    ds.open();
    execCommitted(killer, killer.committedWrite,
                  "delete from mon$attachments where mon$attachment_id <> current_connection");
    fb::Query probe(victim.db, victim.read);
    probe.setSql("select count(*) from dokter");
    QVERIFY(errorOf([&] { probe.execute(); }));
    QVERIFY(!victim.db.isConnected());
    execCommitted(killer, killer.committedWrite, "insert into dokter values ('B', '2', 'y')");

    victim.db.close();
    QVERIFY(!ds.isOpen());
    ds.open();
    QCOMPARE(ds.rowCount(), 2);
}

// The attachment made while nobody needed it yet is the one the open then uses: no second
// attach.
void TestAttachment::openTakesTheAttachmentMadeAhead()
{
    TestDatabase tdb;
    Holder h(tdb);
    h.db.attachAhead();
    QVERIFY(!h.db.isConnected()); // not before the open
    QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(tdb), 1, 20000);
    const QString madeAhead = otherAttachmentId(tdb);
    QCOMPARE(connectionIdOf(h.db, h.read), madeAhead);
    QCOMPARE(otherAttachments(tdb), 1);
}

// Parameters changed after the start (another server address for the same file): the
// attachment made with the old ones is detached and the open attaches with the new.
void TestAttachment::attachmentMadeAheadWithOtherParametersIsDropped()
{
    TestDatabase tdb;
    Holder h(tdb);
    h.db.attachAhead();
    QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(tdb), 1, 20000);
    const QString madeAhead = otherAttachmentId(tdb);
    const QString name = tdb.connectionString();
    h.db.setDatabaseName("127.0.0.1" + name.mid(name.indexOf(':')));
    QVERIFY(connectionIdOf(h.db, h.read) != madeAhead);
    QCOMPARE(otherAttachments(tdb), 1);
}

void TestAttachment::attachmentMadeAheadThatNobodyTakesIsDetached_data()
{
    QTest::addColumn<bool>("waitForIt");
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed while attaching") << false << false;
    QTest::newRow("closed once made") << true << false;
    QTest::newRow("destroyed while attaching") << false << true;
    QTest::newRow("destroyed once made") << true << true;
}

void TestAttachment::attachmentMadeAheadThatNobodyTakesIsDetached()
{
    QFETCH(bool, waitForIt);
    QFETCH(bool, destroy);
    TestDatabase tdb;
    auto h = std::make_unique<Holder>(tdb);
    h->db.attachAhead();
    if (waitForIt)
        QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(tdb), 1, 20000);
    if (destroy)
        h.reset();
    else
        h->db.close();
    QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(tdb), 0, 20000);
    if (h) { // a closed connection still opens on use, afresh
        QCOMPARE(countDokter(h->db, h->read), 0);
        QCOMPARE(otherAttachments(tdb), 1);
    }
}

// A server that never answers: the open waits for the attempt already under way and
// reports its failure, instead of starting a second one and waiting twice as long.
void TestAttachment::openWaitsForTheAttemptUnderWayInsteadOfASecondOne()
{
    SilentServer silent;
    fb::Database db;
    db.setDatabaseName(QStringLiteral("127.0.0.1/%1:/nowhere/silent.fdb").arg(silent.port()));
    db.setUserName(TestDatabase::user());
    db.setPassword(TestDatabase::password());
    db.attachAhead();
    const auto error = errorOf([&] { db.open(); });
    QVERIFY(error);
    QCOMPARE(error->kind(), fb::Error::Kind::ConnectFailed);
    QVERIFY(!db.isConnected());
    QCOMPARE(silent.connectionsTaken(), 1);
}

// The attachment moves to another connection to the same database: the first is closed as
// close() would close it (its uncommitted work rolled back, its dataset closed), and the
// second runs on the same server attachment without attaching.
void TestAttachment::attachmentHandedOverToAnotherConnection()
{
    TestDatabase tdb;
    Holder from(tdb), to(tdb), busy(tdb);
    fb::DataSet ds(from.db, from.read, from.snapshotWrite);
    ds.setSelectSql("select * from dokter");
    ds.open();
    execCommitted(from, from.committedWrite, "insert into dokter (nama) values ('POSTED')");
    fb::Query unposted(from.db, from.snapshotWrite);
    unposted.setSql("insert into dokter (nama) values ('UNPOSTED')");
    unposted.execute();
    const QString id = connectionIdOf(from.db, from.read);
    QSignalSpy closedSpy(&from.db, &fb::Database::connectionClosed);

    countDokter(busy.db, busy.read);
    QVERIFY(!busy.db.takeAttachmentFrom(from.db)); // already open
    Holder elsewhere(tdb);
    elsewhere.db.setPassword("another");
    QVERIFY(!elsewhere.db.takeAttachmentFrom(from.db)); // other parameters
    QVERIFY(from.db.isConnected());

    QVERIFY(to.db.takeAttachmentFrom(from.db));
    QVERIFY(!from.db.isConnected());
    QVERIFY(!from.snapshotWrite.isActive());
    QVERIFY(!ds.isOpen());
    QCOMPARE(closedSpy.count(), 1);
    QVERIFY(to.db.isConnected());
    QCOMPARE(connectionIdOf(to.db, to.read), id);
    QCOMPARE(tdb.scalar("select cast(list(nama) as varchar(200)) from dokter"), QString("POSTED"));
    QVERIFY(!to.db.takeAttachmentFrom(from.db)); // nothing left to take

    // Both go on as usual: the first attaches afresh on use, the second closes its own.
    QCOMPARE(countDokter(from.db, from.read), 1);
    QVERIFY(connectionIdOf(from.db, from.read) != id);
    to.db.close();
    QTRY_COMPARE_WITH_TIMEOUT(tdb.scalar("select count(*) from mon$attachments where mon$attachment_id = " + id),
                              QString("0"), 20000);
}

QTEST_GUILESS_MAIN(TestAttachment)
#include "tst_fb_attachment.moc"
