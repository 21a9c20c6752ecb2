// A connection's transactions, closing, login prompt and session context against a real
// server.
#include "ConnectionChecks.h"

#include "fb/SessionContext.h"

namespace {

// The user name the server holds in this connection's session context, read in tr.
QString contextUser(fb::Database &db, fb::Transaction &tr)
{
    fb::Query q(db, tr);
    q.setSql("select rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI') from rdb$database");
    q.execute();
    return q.value(0, 0).toString();
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void readCommittedSeesAnotherHoldersCommit();
    void snapshotDoesNotSeeAnotherHoldersCommit();
    void secondWriterOnLockedRowFailsAtOnce();
    void closeRollsBackUnpostedWorkAndLeavesOtherDatabase();
    void postedWorkSurvivesClose();
    void closeOfClosedAndWithoutConnectOnUse();
    void loginPrompt_data();
    void loginPrompt();
    void promptedValuesStayForLaterConnects();
    void defaultPromptIsUsedWithoutOwnPrompt();
    void sessionContextGoesWithTransactions();
};

// A read-committed transaction sees rows other connections committed between its statements:
// a.read counts 0, b commits an insert, and the same still-active a.read then counts 1.
void TestConnection::readCommittedSeesAnotherHoldersCommit()
{
    TestDatabase tdb;
    Holder a(tdb), b(tdb);
    QCOMPARE(countDokter(a.db, a.read), 0);
    // Checked here so that the second count proves visibility inside one running transaction, not
    // in a new one started later.
    QVERIFY(a.read.isActive());
    execCommitted(b, b.snapshotWrite, "insert into dokter (nama) values ('X')");
    QCOMPARE(countDokter(a.db, a.read), 1); // same transaction, next statement
}

// Snapshot isolation: a.snapshotWrite keeps the view it started with, so it counts 0 both before
// and after b's commit. Only after a's own commit does the next count, in a new transaction on the
// same object, see 1.
void TestConnection::snapshotDoesNotSeeAnotherHoldersCommit()
{
    TestDatabase tdb;
    Holder a(tdb), b(tdb);
    QCOMPARE(countDokter(a.db, a.snapshotWrite), 0);
    execCommitted(b, b.snapshotWrite, "insert into dokter (nama) values ('X')");
    QCOMPARE(countDokter(a.db, a.snapshotWrite), 0);
    a.snapshotWrite.commit();
    QCOMPARE(countDokter(a.db, a.snapshotWrite), 1);
}

// The row is updated by a but not committed, so it stays locked for the whole loop.
void TestConnection::secondWriterOnLockedRowFailsAtOnce()
{
    TestDatabase tdb({"sql:insert into dokter (nama, nip) values ('A', '1');"});
    Holder a(tdb), b(tdb);
    fb::Query qa(a.db, a.snapshotWrite);
    qa.setSql("update dokter set nip = '2' where nama = 'A'");
    qa.execute();
    QCOMPARE(qa.rowsAffected(), 1);

    // b's snapshot writer and its read-committed writer both try the same update in turn. Each
    // must get a LockConflict error with a nonzero server code, and rollback ends the failed
    // transaction before the next try.
    for (fb::Transaction *tr : {&b.snapshotWrite, &b.committedWrite}) {
        fb::Query qb(b.db, *tr);
        qb.setSql("update dokter set nip = '3' where nama = 'A'");
        const auto e = errorOf([&] { qb.execute(); });
        QVERIFY2(e, "the second writer was not stopped");
        QCOMPARE(e->kind(), Error::Kind::LockConflict);
        QVERIFY2(e->message().contains("conflict"), qPrintable(e->message()));
        QVERIFY(e->errorCode() != 0);
        tr->rollback();
    }
}

void TestConnection::closeRollsBackUnpostedWorkAndLeavesOtherDatabase()
{
    TestDatabase tdb;
    Holder a(tdb), b(tdb);
    fb::Query qa(a.db, a.snapshotWrite);
    qa.setSql("insert into dokter (nama) values ('UNPOSTED')");
    qa.execute();
    fb::DataSet ds(b.db, b.read, b.snapshotWrite);
    ds.setSelectSql("select * from dokter");
    ds.open();
    // The spy is attached before close, so exactly one connectionClosed emission can be counted.
    QSignalSpy closedSpy(&a.db, &fb::Database::connectionClosed);

    a.db.close();
    QVERIFY(!a.db.isConnected());
    QVERIFY(!a.snapshotWrite.isActive());
    QCOMPARE(closedSpy.count(), 1);
    QVERIFY(b.db.isConnected());
    QVERIFY(b.read.isActive());
    QVERIFY(ds.isOpen());
    // tdb reads from outside both holders, so 0 shows that a's uncommitted insert was discarded by
    // the close and never reached the table.
    QCOMPARE(tdb.scalar("select count(*) from dokter"), QString("0"));

    // The closed holder connects again on its next use.
    QCOMPARE(countDokter(a.db, a.read), 0);
    QVERIFY(a.db.isConnected());
}

// execCommitted commits before close, so the row read through tdb afterwards must still be there.
void TestConnection::postedWorkSurvivesClose()
{
    TestDatabase tdb;
    Holder a(tdb);
    execCommitted(a, a.snapshotWrite, "insert into dokter (nama) values ('KEPT')");
    a.db.close();
    QCOMPARE(tdb.scalar("select nama from dokter"), QString("KEPT"));
}

// Closing a holder that never connected emits nothing. With connect-on-use off, using the read
// transaction throws and leaves the database unconnected; turning it back on lets the same call
// connect.
void TestConnection::closeOfClosedAndWithoutConnectOnUse()
{
    TestDatabase tdb;
    Holder a(tdb);
    QSignalSpy closedSpy(&a.db, &fb::Database::connectionClosed);
    a.db.close(); // closed already: nothing happens
    QCOMPARE(closedSpy.count(), 0);
    a.db.setConnectOnUse(false);
    QVERIFY_THROWS_EXCEPTION(Error, countDokter(a.db, a.read));
    QVERIFY(!a.db.isConnected());
    a.db.setConnectOnUse(true);
    QCOMPARE(countDokter(a.db, a.read), 0);
}

// Twelve rows: six prompt cases, each run without and with attachAhead. entered is what the stub
// returns, accept chooses OK or Cancel, and calls is how often the prompt must be asked.
void TestConnection::loginPrompt_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("ahead");

    // An attachment started ahead changes none of this: the open takes it, or attaches as
    // it would have, with the same prompts.
    const QString right = TestDatabase::password();
    for (const bool ahead : {false, true}) {
        // Adds the suffix on the ahead pass, so the twelve row names stay distinct.
        const auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QString(name) + (ahead ? ", attached ahead" : "")));
        };
        *row("right password: no prompt") << right << true << QString() << 0 << true << ahead;
        *row("empty password: prompt first, OK") << QString() << true << right << 1 << true << ahead;
        *row("empty password: prompt first, Cancel") << QString() << false << right << 1 << false << ahead;
        *row("wrong password: prompt once, OK") << "wrong" << true << right << 1 << true << ahead;
        *row("wrong password: prompt once, still wrong") << "wrong" << true << "wrong2" << 1 << false << ahead;
        *row("wrong password: prompt once, Cancel") << "wrong" << false << right << 1 << false << ahead;
    }
}

// Case "wrong password: prompt once, OK": the password is 'wrong' and the stub returns the right
// one with accept set. The prompt is called once and shown 'wrong', the count succeeds, and
// params().password becomes the entered value.
void TestConnection::loginPrompt()
{
    QFETCH(QString, password);
    QFETCH(bool, accept);
    QFETCH(QString, entered);
    QFETCH(int, calls);
    QFETCH(bool, connects);
    QFETCH(bool, ahead);

    TestDatabase tdb;
    Holder h(tdb);
    StubPrompt prompt;
    prompt.accept = accept;
    prompt.password = entered;
    h.db.setPassword(password);
    h.db.setLoginPrompt(&prompt);
    if (ahead)
        h.db.attachAhead();
    if (connects) {
        QCOMPARE(countDokter(h.db, h.read), 0);
    } else {
        // A refused connection must surface as a ConnectFailed error with a message, not as a
        // silent empty count.
        const auto e = errorOf([&] { countDokter(h.db, h.read); });
        QVERIFY2(e, "connected although it should not");
        QCOMPARE(e->kind(), Error::Kind::ConnectFailed);
        QVERIFY(!e->message().isEmpty());
    }
    QCOMPARE(prompt.calls, calls);
    if (calls)
        QCOMPARE(prompt.passwordShown, password);
    QCOMPARE(h.db.isConnected(), connects);
    // Cancel leaves the parameters as they were.
    QCOMPARE(h.db.params().password, accept ? (calls ? entered : password) : password);
}

// The prompt fixes the wrong password once. The close and reconnect then reuse the accepted value,
// so the prompt count stays at 1.
void TestConnection::promptedValuesStayForLaterConnects()
{
    TestDatabase tdb;
    Holder h(tdb);
    StubPrompt prompt;
    prompt.password = TestDatabase::password();
    h.db.setPassword("wrong");
    h.db.setLoginPrompt(&prompt);
    countDokter(h.db, h.read);
    h.db.close();
    countDokter(h.db, h.read);
    QCOMPARE(prompt.calls, 1);
}

void TestConnection::defaultPromptIsUsedWithoutOwnPrompt()
{
    TestDatabase tdb;
    Holder h(tdb);
    StubPrompt prompt;
    prompt.password = TestDatabase::password();
    // The empty password forces a prompt, and with no prompt set on h the process-wide default is
    // asked. It is cleared before the comparison, so the check's outcome does not decide whether
    // it stays set for later slots.
    fb::Database::setDefaultLoginPrompt(&prompt);
    h.db.setPassword(QString());
    countDokter(h.db, h.read);
    fb::Database::setDefaultLoginPrompt(nullptr);
    QCOMPARE(prompt.calls, 1);
}

// The context rides on the connection's writing transactions instead of one of its own:
// values set while one is active reach it before its next statement, a rollback keeps them,
// the first writing transaction after a reconnect carries them, and an attachment handed
// to another connection keeps what it carries.
void TestConnection::sessionContextGoesWithTransactions()
{
    TestDatabase tdb;
    Holder h(tdb);
    // The context is set through a free function, not through h, so it outlives this connection.
    // This destructor clears the value however the slot returns, keeping it out of other tests.
    struct SignOut {
        ~SignOut() { fb::setSessionContext({{"TARVEN_PEMAKAI", QString()}}); }
    } signOut;
    // Empty before any value is set, which is the baseline the next check compares against.
    QCOMPARE(contextUser(h.db, h.snapshotWrite), QString());
    fb::setSessionContext({{"TARVEN_PEMAKAI", "Ani"}});
    QCOMPARE(contextUser(h.db, h.snapshotWrite), QStringLiteral("Ani")); // same transaction
    h.snapshotWrite.rollback();
    QCOMPARE(contextUser(h.db, h.read), QStringLiteral("Ani"));
    h.read.commit();

    // h.db.close() also ends the connection, so 'Budi' has to be carried by the writing
    // transaction after the reconnect.
    fb::setSessionContext({{"TARVEN_PEMAKAI", "Budi"}}); // no transaction active: the next one
    h.db.close();
    contextUser(h.db, h.read); // a read alone needs no context
    QCOMPARE(contextUser(h.db, h.committedWrite), QStringLiteral("Budi"));
    h.committedWrite.commit();

    Holder taker(tdb);
    // The taker gets h's live attachment and h is left disconnected. Reading 'Budi' through
    // taker's read transaction shows the value came with the attachment.
    QVERIFY(taker.db.takeAttachmentFrom(h.db));
    QVERIFY(!h.db.isConnected());
    QCOMPARE(contextUser(taker.db, taker.read), QStringLiteral("Budi"));
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_fb_connection.moc"
