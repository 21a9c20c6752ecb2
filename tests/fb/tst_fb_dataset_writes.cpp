// A dataset's posting and deleting, and finding the written row again by its key.
#include "DataSetFixtures.h"

class TestDataSetWrites : public QObject {
    Q_OBJECT

private slots:
    void rereadAfterPostShowsWhatTheDatabaseStored();
    void insertIsFoundAgainByItsKeyAsTyped();
    void renamingTheKeyStoresOnlyTheUpdatedColumns();
    void emptyTextIsStoredAsNull();
    void deleteReread_data();
    void deleteReread();
    void clinicUnitsSendingZeroGetOwnIds();
    void newEmployeeGetsKode();
    void failedPostKeepsTypedValues();
    void newRowLearnsItsAssignedKey_data();
    void newRowLearnsItsAssignedKey();
    void rowWithUnknownKeyIsRefused();
    void aDeleteThatRemovedNothingSaysWhatHappened_data();
    void aDeleteThatRemovedNothingSaysWhatHappened();
};

void TestDataSetWrites::rereadAfterPostShowsWhatTheDatabaseStored()
{
    TestDatabase tdb({threeDoctors, "sql:set term ^; create trigger dokter_upper for dokter before insert or update as "
                                    "begin new.jabatan = upper(new.jabatan); end^ set term ;^"});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    QSignalSpy changed(&d.ds, &DataSet::rowChanged);
    d.ds.edit();
    d.ds.setFieldValue("jabatan", "dokter umum");
    d.ds.post();
    QCOMPARE(d.ds.state(), DataSet::State::Browse);
    QCOMPARE(d.ds.fieldText("JABATAN"), QString("DOKTER UMUM"));
    QVERIFY(!h.snapshotWrite.isActive()); // committed at once
    QVERIFY(changed.count() >= 2);
    QCOMPARE(tdb.scalar("select jabatan from dokter where nama = 'A'"), QString("DOKTER UMUM"));
}

void TestDataSetWrites::insertIsFoundAgainByItsKeyAsTyped()
{
    TestDatabase tdb({"sql:set term ^; create trigger dokter_upper for dokter before insert as "
                      "begin new.jabatan = upper(new.jabatan); end^ set term ;^"});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.insert();
    d.ds.setFieldValue("NAMA", "Baru");
    d.ds.setFieldValue("JABATAN", "bedah");
    d.ds.post();
    QCOMPARE(d.ds.fieldText("JABATAN"), QString("BEDAH"));
    QCOMPARE(d.ds.oldValue("NAMA"), QVariant("Baru"));
}

void TestDataSetWrites::renamingTheKeyStoresOnlyTheUpdatedColumns()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.edit();
    d.ds.setFieldValue("NAMA", "Z");
    d.ds.setFieldValue("NIP", "99");
    d.ds.post();
    QCOMPARE(tdb.scalar("select nip from dokter where nama = 'A'"), QString("99"));
    QCOMPARE(tdb.scalar("select count(*) from dokter where nama = 'Z'"), QString("0"));
    QCOMPARE(d.ds.fieldText("NAMA"), QString("A")); // the re-read shows the stored name
}

void TestDataSetWrites::emptyTextIsStoredAsNull()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.edit();
    d.ds.setFieldValue("JABATAN", "");
    d.ds.post();
    QCOMPARE(tdb.scalar("select count(*) from dokter where nama = 'A' and jabatan is null"), QString("1"));
    QVERIFY(d.ds.fieldValue("JABATAN").isNull());
}

void TestDataSetWrites::deleteReread_data()
{
    QTest::addColumn<bool>("refreshAfterDelete");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("re-read keeps a row the database kept") << true << QStringList{"A", "B", "C"};
    QTest::newRow("without re-read the row drops") << false << QStringList{"A", "C"};
}

void TestDataSetWrites::deleteReread()
{
    QFETCH(bool, refreshAfterDelete);
    QFETCH(QStringList, shown);
    // The database writes a deleted doctor back: the delete changes nothing.
    TestDatabase tdb({threeDoctors, "sql:set term ^; create trigger dokter_keep for dokter after delete as begin "
                                    "insert into dokter values (old.nama, old.nip, old.jabatan); end^ set term ;^"});
    Holder h(tdb);
    Dokter d(h, refreshAfterDelete);
    d.ds.open();
    d.ds.next();
    QSignalSpy removed(&d.ds, &DataSet::rowRemoved);
    d.ds.remove();
    QCOMPARE(names(d.ds), shown);
    QCOMPARE(removed.count(), refreshAfterDelete ? 0 : 1);
    QCOMPARE(d.ds.currentRow(), 1);
    QCOMPARE(tdb.scalar("select count(*) from dokter"), QString("3"));
}

void TestDataSetWrites::clinicUnitsSendingZeroGetOwnIds()
{
    TestDatabase tdb;
    Holder h(tdb);
    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select * from m_poli order by upper(poli)");
    ds.setInsertSql("INSERT INTO M_POLI( ID_POLI, POLI ) VALUES( 0, :POLI )");
    ds.setRefreshSql("select * from m_poli WHERE M_POLI.ID_POLI = :OLD_ID_POLI");
    ds.setAutoCommit(true);
    ds.setRefreshAfterPost(true);
    ds.open();
    for (const char *name : {"Umum", "Gigi"}) {
        ds.insert();
        ds.setFieldValue("POLI", name);
        ds.post(); // the re-read finds nothing by the typed (empty) key: posted values stay
        QCOMPARE(ds.fieldText("POLI"), QString(name));
    }
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(tdb.scalar("select count(distinct id_poli) from m_poli where id_poli <> 0"), QString("2"));
}

void TestDataSetWrites::newEmployeeGetsKode()
{
    TestDatabase tdb;
    Holder h(tdb);
    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select * from employees order by upper(nama)");
    ds.setInsertSql("INSERT INTO EMPLOYEES( KODE, NAMA, PASSWD, MASTER ) VALUES( :KODE, :NAMA, :PASSWD, :MASTER )");
    ds.setAutoCommit(true);
    ds.open();
    ds.insert();
    ds.setFieldValue("NAMA", "budi");
    ds.setFieldValue("MASTER", "1"); // a flag edited as text
    ds.post();
    QCOMPARE(tdb.scalar("select count(*) from employees where kode is not null and nama = 'budi' and master = 1"),
             QString("1"));
}

void TestDataSetWrites::failedPostKeepsTypedValues()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb), other(tdb);
    Dokter d(h);
    d.ds.open();

    // A duplicate key: the new row stays in Insert with what was typed.
    d.ds.insert();
    d.ds.setFieldValue("NAMA", "A");
    d.ds.setFieldValue("NIP", "5");
    QVERIFY_THROWS_EXCEPTION(Error, d.ds.post());
    QCOMPARE(d.ds.state(), DataSet::State::Insert);
    QCOMPARE(d.ds.fieldText("NIP"), QString("5"));
    QVERIFY(!h.snapshotWrite.isActive());
    d.ds.cancel();
    QCOMPARE(d.ds.rowCount(), 3);

    // A row another holder has locked: the post fails at once as a lock conflict.
    fb::Query lock(other.db, other.snapshotWrite);
    lock.setSql("update dokter set nip = 'L' where nama = 'A'");
    lock.execute();
    d.ds.first();
    d.ds.edit();
    d.ds.setFieldValue("NIP", "7");
    const auto e = errorOf([&] { d.ds.post(); });
    QVERIFY2(e, "posted over a locked row");
    QCOMPARE(e->kind(), Error::Kind::LockConflict);
    QCOMPARE(d.ds.state(), DataSet::State::Edit);
    QCOMPARE(d.ds.fieldText("NIP"), QString("7"));
    other.snapshotWrite.rollback();
    d.ds.post(); // the retry works once the lock is gone
    QCOMPARE(tdb.scalar("select nip from dokter where nama = 'A'"), QString("7"));

    // A row another user deleted meanwhile: the update finds nothing, which is an error too.
    fb::Query drop(other.db, other.snapshotWrite);
    drop.setSql("delete from dokter where nama = 'B'");
    drop.execute();
    other.snapshotWrite.commit();
    d.ds.next();
    d.ds.edit();
    d.ds.setFieldValue("NIP", "8");
    const auto gone = errorOf([&] { d.ds.post(); });
    QVERIFY2(gone, "an update of a deleted row was taken as saved");
    QVERIFY2(gone->message().contains("tidak tersimpan"), qPrintable(gone->message()));
    QCOMPARE(d.ds.state(), DataSet::State::Edit);
    QCOMPARE(d.ds.fieldText("NIP"), QString("8"));
    QVERIFY(!h.snapshotWrite.isActive());
}

// However the post of a new row is triggered, the row learns the key the database gave
// it, so an edit and a delete right after reach the stored row and nothing else.
void TestDataSetWrites::newRowLearnsItsAssignedKey_data()
{
    QTest::addColumn<QString>("route");
    for (const char *route : {"post", "move", "first", "insert again"})
        QTest::newRow(route) << QString(route);
}

void TestDataSetWrites::newRowLearnsItsAssignedKey()
{
    QFETCH(QString, route);
    TestDatabase tdb({"sql:insert into employees (kode, nama, passwd) values (7, 'lama', 'x');"
                      " insert into employees (kode, nama, passwd) values (8, 'lain', 'y');"});
    Holder h(tdb);
    Employees e(h);
    e.ds.open();
    e.ds.last(); // the new row goes between the two, so every route moves away from it
    e.ds.insert();
    e.ds.setFieldValue("NAMA", "baru");
    e.ds.setFieldValue("PASSWD", "rahasia");
    const int newRow = e.ds.currentRow();
    if (route == "post")
        e.ds.post();
    else if (route == "move")
        e.ds.setCurrentRow(newRow + 1);
    else if (route == "first")
        e.ds.first();
    else
        e.ds.insert();
    QCOMPARE(e.ds.state(), route == "insert again" ? DataSet::State::Insert : DataSet::State::Browse);
    e.ds.cancel();
    QVERIFY(e.ds.locate("NAMA", "baru"));
    const QString stored = tdb.scalar("select kode from employees where nama = 'baru'");
    QVERIFY(!stored.isEmpty());
    QCOMPARE(e.ds.fieldText("KODE"), stored);

    e.ds.edit();
    e.ds.setFieldValue("PASSWD", "lain");
    e.ds.post();
    QCOMPARE(tdb.scalar("select passwd from employees where kode = " + stored), QString("lain"));
    e.ds.remove();
    QCOMPARE(tdb.scalar("select count(*) from employees where nama = 'baru'"), QString("0"));
    QCOMPARE(tdb.scalar("select count(*) from employees"), QString("2"));
}

// An insert that cannot tell the key (its own RETURNING names another column) leaves the
// row unreachable: an edit or a delete of it is refused with a message, never shown as done.
void TestDataSetWrites::rowWithUnknownKeyIsRefused()
{
    TestDatabase tdb;
    Holder h(tdb);
    Employees e(h, "INSERT INTO EMPLOYEES( NAMA ) VALUES( :NAMA ) RETURNING NAMA");
    e.ds.open();
    e.ds.insert();
    e.ds.setFieldValue("NAMA", "tanpa kunci");
    e.ds.post();
    QVERIFY(e.ds.fieldValue("KODE").isNull());

    const auto onDelete = errorOf([&] { e.ds.remove(); });
    QVERIFY2(onDelete, "a row with an unknown key was deleted");
    QVERIFY2(onDelete->message().contains("belum diketahui"), qPrintable(onDelete->message()));
    QCOMPARE(e.ds.rowCount(), 1);

    e.ds.edit();
    e.ds.setFieldValue("NAMA", "diubah");
    const auto onUpdate = errorOf([&] { e.ds.post(); });
    QVERIFY2(onUpdate, "a row with an unknown key was updated");
    QCOMPARE(e.ds.state(), DataSet::State::Edit);
    QCOMPARE(tdb.scalar("select nama from employees"), QString("tanpa kunci"));
}

// A delete that removed nothing is never shown as done, and the message says what the
// database holds: gone (another workstation deleted it), still there (the delete did not
// carry out), or unknown (no refresh statement to ask with).
void TestDataSetWrites::aDeleteThatRemovedNothingSaysWhatHappened_data()
{
    QTest::addColumn<QString>("deleteSql");
    QTest::addColumn<QString>("refreshSql");
    QTest::addColumn<bool>("deletedElsewhere");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("shown");
    const QString del = "DELETE FROM DOKTER WHERE NAMA = :OLD_NAMA";
    const QString refresh = "select * from dokter WHERE DOKTER.NAMA = :OLD_NAMA";
    QTest::newRow("deleted elsewhere") << del << refresh << true << "sudah tidak ada" << QStringList{"B", "C"};
    QTest::newRow("deleted elsewhere, no refresh")
        << del << QString() << true << "tidak menghapus baris apa pun" << QStringList{"B", "C"};
    QTest::newRow("delete matched nothing, row still there")
        << del + " and 1 = 0" << refresh << false << "Baris tidak terhapus" << QStringList{"A", "B", "C"};
}

void TestDataSetWrites::aDeleteThatRemovedNothingSaysWhatHappened()
{
    QFETCH(QString, deleteSql);
    QFETCH(QString, refreshSql);
    QFETCH(bool, deletedElsewhere);
    QFETCH(QString, message);
    QFETCH(QStringList, shown);
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h, false);
    d.ds.setDeleteSql(deleteSql);
    d.ds.setRefreshSql(refreshSql);
    d.ds.open();
    if (deletedElsewhere)
        tdb.isql("delete from dokter where nama = 'A'; commit;");
    const auto e = errorOf([&] { d.ds.remove(); });
    QVERIFY2(e, "a delete that removed nothing looked like a delete");
    QVERIFY2(e->message().contains(message), qPrintable(e->message()));
    if (!deletedElsewhere)
        QVERIFY2(!e->message().contains("sudah tidak ada"), qPrintable(e->message()));
    QCOMPARE(names(d.ds), shown);
}

QTEST_GUILESS_MAIN(TestDataSetWrites)
#include "tst_fb_dataset_writes.moc"
