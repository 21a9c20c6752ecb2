// Statements on a connection: the server's errors, parameters by name, procedures, rows
// affected, and values of each type and code page there and back.
#include "ConnectionChecks.h"

// Each test creates its own database and holder, and each query runs on the holder's read,
// snapshotWrite or committedWrite transaction, whichever the statement needs.
class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void rejectedStatementGivesServerMessage();
    void unknownParameterNameIsNamed();
    void unsetParameterBindsNull();
    void proceduresAndRowsAffected();
    void textTravelsAsWindows1252();
    void valueTypesRoundTrip();
};

void TestStatements::rejectedStatementGivesServerMessage()
{
    TestDatabase tdb;
    Holder h(tdb);
    fb::Query q(h.db, h.read);
    // One statement the parser rejects and one that names an unknown table; both must give a
    // General error from the server with a code and an SQL state, and the same query stays usable
    // after each failure.
    for (const char *sql : {"selec * from dokter", "select * from no_such_table"}) {
        q.setSql(sql);
        const auto e = errorOf([&] { q.execute(); });
        QVERIFY2(e, "the server accepted a bad statement");
        QCOMPARE(e->kind(), Error::Kind::General);
        QVERIFY2(e->message().contains("Dynamic SQL Error"), qPrintable(e->message()));
        QVERIFY(e->errorCode() != 0);
        QVERIFY(!e->sqlState().isEmpty());
    }
    QVERIFY(h.db.isConnected()); // a rejected statement does not cost the connection
}

void TestStatements::unknownParameterNameIsNamed()
{
    TestDatabase tdb;
    Holder h(tdb);
    fb::Query q(h.db, h.read);
    q.setSql("select * from dokter where nama = :nama");
    q.setParam("nama", "A");
    // The misspelt name is reported only at execute, in upper case, together with the statement's
    // text.
    q.setParam("nmaa", "typo");
    const auto e = errorOf([&] { q.execute(); });
    QVERIFY2(e, "an unknown parameter was accepted");
    QVERIFY2(e->message().contains("NMAA"), qPrintable(e->message()));
    QVERIFY2(e->message().contains("select * from dokter where nama = :nama"), qPrintable(e->message()));
}

void TestStatements::unsetParameterBindsNull()
{
    TestDatabase tdb;
    Holder h(tdb);
    fb::Query q(h.db, h.snapshotWrite);
    q.setAutoCommit(true);
    q.setSql("insert into dokter (nama, nip) values (:nama, :nip)");
    // NAMA is set against :nama in the text, so names match regardless of case; :nip is never set.
    q.setParam("NAMA", "A");
    q.execute();
    QCOMPARE(q.rowsAffected(), 1);
    QVERIFY(!h.snapshotWrite.isActive()); // auto-commit
    QCOMPARE(tdb.scalar("select count(*) from dokter where nama = 'A' and nip is null"), QString("1"));
}

void TestStatements::proceduresAndRowsAffected()
{
    TestDatabase tdb;
    Holder h(tdb);
    fb::Query log(h.db, h.committedWrite);
    // A selectable procedure: it returns a row, which opens the query, and its log_kode is passed
    // to the logout below.
    log.setSql("select * from proses_log_pemakai(:ip_pemakai)");
    log.setParam("ip_pemakai", "budi");
    log.execute();
    QVERIFY(log.isOpen());
    const QString code = log.fieldText("log_kode");
    QVERIFY(code.startsWith('L'));
    // Asking for a column the result lacks throws an Error rather than returning a null value.
    QVERIFY_THROWS_EXCEPTION(Error, log.fieldValue("nope"));

    fb::Query logout(h.db, h.committedWrite);
    logout.clearSql();
    // Built with clearSql and addSql, and using the ?NAME parameter form instead of :name.
    logout.addSql("EXECUTE PROCEDURE PROSES_LOGOUT_PEMAKAI (?IP_LOGIN)");
    logout.setParam("IP_LOGIN", code);
    logout.execute();
    // Commits the logout before the row is counted; log's fetched row is checked after this
    // commit.
    h.committedWrite.commit();
    QCOMPARE(tdb.scalar("select count(*) from log_pemakai where selesai is not null and pemakai = 'budi'"),
             QString("1"));
    QCOMPARE(log.rowCount(), 1); // rows stay until close
    log.close();
    QCOMPARE(log.rowCount(), 0);

    execCommitted(h, h.snapshotWrite, "insert into dokter (nama) values ('A')");
    execCommitted(h, h.snapshotWrite, "insert into dokter (nama) values ('B')");
    fb::Query upd(h.db, h.snapshotWrite);
    upd.setSql("update dokter set nip = 'x'");
    upd.execute();
    // The update has no where clause, so both A and B match and two rows are affected.
    QCOMPARE(upd.rowsAffected(), 2);
}

void TestStatements::textTravelsAsWindows1252()
{
    TestDatabase tdb;
    Holder h(tdb);
    // Eight characters, two of them outside ASCII.
    const QString name = QString::fromUtf8("Müller €");
    fb::Query ins(h.db, h.snapshotWrite);
    ins.setAutoCommit(true);
    ins.setSql("insert into dokter (nama) values (:nama)");
    ins.setParam("nama", name);
    ins.execute();
    // Stored as single bytes: ü is 252 and € is 128 in windows-1252.
    QCOMPARE(tdb.scalar("select octet_length(nama) from dokter"), QString("8"));
    QCOMPARE(tdb.scalar("select ascii_val(substring(nama from 2 for 1)) from dokter"), QString("252"));
    QCOMPARE(tdb.scalar("select ascii_val(substring(nama from 8 for 1)) from dokter"), QString("128"));
    fb::Query sel(h.db, h.read);
    sel.setSql("select nama from dokter");
    sel.execute();
    // When read back, the single bytes turn into the same text that was bound.
    QCOMPARE(sel.fieldText("NAMA"), name);
}

void TestStatements::valueTypesRoundTrip()
{
    // One column for each type the round trip covers, including a binary blob and a char(5) that
    // pads.
    TestDatabase tdb({"sql:create table typen (i integer, s smallint, b bigint, n numeric(15,2), d double precision, "
                      "dt date, tm time, ts timestamp, c char(5), bl blob sub_type 0);"});
    Holder h(tdb);
    fb::Query ins(h.db, h.snapshotWrite);
    ins.setAutoCommit(true);
    ins.setSql("insert into typen values (:i, :s, :b, :n, :d, :dt, :tm, :ts, :c, :bl)");
    const QDateTime ts(QDate(2024, 2, 29), QTime(13, 45, 7, 250));
    ins.setParam("i", 42);
    ins.setParam("s", "7"); // text for a number converts
    // 2^40 = 1099511627776 is past the 32-bit range, so the value survives only as a bigint.
    ins.setParam("b", qlonglong(1) << 40);
    ins.setParam("n", 1234.56);
    ins.setParam("d", 0.5);
    ins.setParam("dt", ts.date());
    ins.setParam("tm", ts.time());
    ins.setParam("ts", ts);
    ins.setParam("c", "ab");
    ins.setParam("bl", QByteArray("\x01\x02\x03", 3));
    ins.execute();

    fb::Query sel(h.db, h.read);
    sel.setSql("select * from typen");
    sel.execute();
    QCOMPARE(sel.fieldValue("I"), QVariant(42));
    QCOMPARE(sel.fieldValue("S"), QVariant(7));
    QCOMPARE(sel.fieldValue("B"), QVariant(qlonglong(1) << 40));
    // The numeric(15,2) value is compared as a double, and its type and its scale of 2 are checked
    // separately from the field list.
    QCOMPARE(sel.fieldValue("N").toDouble(), 1234.56);
    QCOMPARE(sel.fields()[sel.fieldIndex("n")].type, fb::Field::Type::Numeric);
    QCOMPARE(sel.fields()[sel.fieldIndex("n")].scale, 2);
    QCOMPARE(sel.fieldValue("D"), QVariant(0.5));
    QCOMPARE(sel.fieldValue("DT"), QVariant(ts.date()));
    QCOMPARE(sel.fieldValue("TM"), QVariant(ts.time()));
    QCOMPARE(sel.fieldValue("TS").toDateTime(), ts);
    QCOMPARE(sel.fieldValue("C"), QVariant(QString("ab   "))); // a free query keeps CHAR padding
    QCOMPARE(sel.fieldValue("BL"), QVariant(QByteArray("\x01\x02\x03", 3)));

    // The other parameters keep their values; only i now holds text that cannot convert to an
    // integer, so execute must throw.
    ins.setParam("i", "not a number");
    QVERIFY_THROWS_EXCEPTION(Error, ins.execute());
    QVERIFY(!h.snapshotWrite.isActive()); // the failed auto-commit unit left nothing open
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_fb_statements.moc"
