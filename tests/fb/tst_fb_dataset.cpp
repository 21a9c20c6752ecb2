// A dataset's opening, cursor, editing states and locate.
#include "DataSetFixtures.h"

// Each slot builds a fresh TestDatabase from its listed scripts, so the names and counts below
// start from those seeds alone.
class TestDataSet : public QObject {
    Q_OBJECT

private slots:
    void openReadsDynamicFieldsAndSignals();
    void charValuesAreTrimmed();
    void insertPlacesRowAndRunsHook();
    void movingPostsChangedRowAndCancelsUnchanged();
    void closeDiscardsUnpostedEdit();
    void locate_data();
    void locate();
    void unknownSelectParameterIsNamed();
};

// open connects and starts the read transaction on demand, then signals one reset and one
// current-row change. close empties the rows, moves the current row to -1 and signals a second
// reset.
void TestDataSet::openReadsDynamicFieldsAndSignals()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    QSignalSpy reset(&d.ds, &DataSet::rowsReset);
    QSignalSpy current(&d.ds, &DataSet::currentRowChanged);
    d.ds.open();
    QVERIFY(h.db.isConnected());
    QVERIFY(h.read.isActive());
    QCOMPARE(d.ds.fields().size(), 3);
    QCOMPARE(d.ds.fields()[1].name, QString("NIP"));
    QCOMPARE(d.ds.fields()[1].type, fb::Field::Type::Text);
    // The lookup takes lower case 'jabatan' although the field names are held in upper case, as
    // fields()[1].name shows.
    QCOMPARE(d.ds.fieldIndex("jabatan"), 2);
    QCOMPARE(names(d.ds), (QStringList{"A", "B", "C"}));
    QCOMPARE(d.ds.currentRow(), 0);
    QCOMPARE(d.ds.state(), DataSet::State::Browse);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(current.count(), 1);
    d.ds.close();
    QCOMPARE(d.ds.rowCount(), 0);
    QCOMPARE(d.ds.currentRow(), -1);
    QCOMPARE(reset.count(), 2);
}

// The server pads 'AB' in a char(10) column to ten characters. fieldText returns it without the
// padding, while the field type stays FixedText.
void TestDataSet::charValuesAreTrimmed()
{
    TestDatabase tdb({"sql:create table kode_char (k char(10) not null primary key); insert into kode_char values ('AB');"});
    Holder h(tdb);
    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select k from kode_char");
    ds.open();
    QCOMPARE(ds.fields()[0].type, fb::Field::Type::FixedText);
    QCOMPARE(ds.fieldText("K"), QString("AB"));
}

// Insert places the new row at the current position. From B, row 1, it becomes row 1 and
// rowInserted carries 1. The hook's value counts as a default, not as a change, and cancel brings
// B back to row 1.
void TestDataSet::insertPlacesRowAndRunsHook()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    int hookCalls = 0;
    d.ds.setOnNewRecord([&](DataSet &ds) {
        ++hookCalls;
        ds.setFieldValue("JABATAN", "umum");
    });
    d.ds.open();
    d.ds.next(); // on B
    QSignalSpy inserted(&d.ds, &DataSet::rowInserted);
    d.ds.insert();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toInt(), 1);
    QCOMPARE(d.ds.currentRow(), 1);
    QCOMPARE(d.ds.state(), DataSet::State::Insert);
    QCOMPARE(hookCalls, 1);
    QCOMPARE(d.ds.fieldText("JABATAN"), QString("umum"));
    QVERIFY(!d.ds.isModified()); // defaults are no change of the user's
    d.ds.cancel();
    QCOMPARE(names(d.ds), (QStringList{"A", "B", "C"}));
    QCOMPARE(d.ds.currentRow(), 1);

    d.ds.close();
    DataSet empty(h.db, h.read, h.snapshotWrite);
    empty.setSelectSql("select * from m_poli");
    empty.open();
    // On an empty result the inserted row becomes row 0 and the only row.
    empty.insert();
    QCOMPARE(empty.currentRow(), 0);
    QCOMPARE(empty.rowCount(), 1);
}

void TestDataSet::movingPostsChangedRowAndCancelsUnchanged()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.last(); // on C
    d.ds.insert();
    d.ds.first(); // unchanged new row: cancelled, nothing written
    QCOMPARE(d.ds.rowCount(), 3);
    QCOMPARE(d.ds.currentRow(), 0);
    // The table still has three rows, so the cancelled insert was never sent.
    QCOMPARE(tdb.scalar("select count(*) from dokter"), QString("3"));

    d.ds.insert(); // before A
    d.ds.setCurrentRow(2); // to B: the unchanged row above goes, so B is row 1 again
    QCOMPARE(d.ds.fieldText("NAMA"), QString("B"));

    d.ds.edit();
    d.ds.setFieldValue("NIP", "22");
    d.ds.next(); // changed row: posted
    QCOMPARE(d.ds.state(), DataSet::State::Browse);
    QCOMPARE(d.ds.fieldText("NAMA"), QString("C"));
    // tdb reads on a separate connection, so seeing '22' means the posted edit was already
    // committed.
    QCOMPARE(tdb.scalar("select nip from dokter where nama = 'B'"), QString("22"));
}

// With autocommit off, the first post stays uncommitted in the writing transaction. Closing the
// database rolls it back along with the still-typed edit on the next row, and the dataset closes
// with it.
void TestDataSet::closeDiscardsUnpostedEdit()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    d.ds.setAutoCommit(false);
    d.ds.open();
    d.ds.edit();
    d.ds.setFieldValue("NIP", "posted-uncommitted");
    d.ds.post();
    d.ds.next();
    d.ds.edit();
    d.ds.setFieldValue("NIP", "typed");
    QSignalSpy closed(&d.ds, &DataSet::closed);
    h.db.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!d.ds.isOpen());
    QCOMPARE(d.ds.rowCount(), 0);
    // Neither value reaches the table: the posted one was rolled back by the close, and the typed
    // one was never sent.
    QCOMPARE(tdb.scalar("select count(*) from dokter where nip in ('typed', 'posted-uncommitted')"), QString("0"));
    d.ds.open(); // connects again on use
    QCOMPARE(d.ds.rowCount(), 3);
}

// Values match whole and by case, so 'b' and the prefix 'dok' find nothing; field names match in
// any case. A row of -1 means not found.
void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("row");
    QTest::newRow("exact") << "nama" << "B" << 1;
    QTest::newRow("case differs") << "NAMA" << "b" << -1;
    QTest::newRow("prefix only") << "JABATAN" << "dok" << -1;
    QTest::newRow("other field") << "NIP" << "3" << 2;
}

void TestDataSet::locate()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, row);
    TestDatabase tdb({"sql:insert into dokter values ('A', '1', 'dokter'); insert into dokter values ('B', '2', 'x');"
                      " insert into dokter values ('C', '3', 'y');"});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.last();
    QCOMPARE(d.ds.locate(field, value), row >= 0);
    // A failed locate leaves the cursor where it was, on the last row, 2.
    QCOMPARE(d.ds.currentRow(), row >= 0 ? row : 2);
}

// Parameter names match without regard to case, since :nama is filled by "NAMA". An unknown name
// set as 'jbt' makes open fail with a message naming it as 'JBT'.
void TestDataSet::unknownSelectParameterIsNamed()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select * from dokter where nama = :nama");
    ds.setParam("NAMA", "B");
    ds.open();
    QCOMPARE(ds.rowCount(), 1);
    ds.close();
    ds.setParam("jbt", "x");
    const auto e = errorOf([&] { ds.open(); });
    QVERIFY2(e, "an unknown parameter was accepted");
    QVERIFY2(e->message().contains("JBT"), qPrintable(e->message()));
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_fb_dataset.moc"
