// The change trail against a real server: every change the module makes leaves exactly its
// entries in the same transaction, a change that fails leaves none, a password is never
// written into it, values come back byte for byte or cut where longer than the trail keeps,
// a change by any other client is recorded under its database account, and a database
// without the trail works exactly as before.
#include "CopyRights.h"
#include "TestDatabase.h"
#include "TrailScripts.h"

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Query.h"
#include "fb/SessionContext.h"
#include "fb/Transaction.h"

#include <QtTest>
#include <memory>

namespace {

// Two users with opposite flags (admin has adm, master and setting; kasir has only kasir), one
// doctor, clinic unit 7 and health centre 1. These are the rows whose later changes the tests
// expect in the trail.
const QString UsersRows = "sql:insert into employees (kode, nama, passwd, adm, master, setting, kasir) "
                          "values (1, 'admin', 'rahasia-lama', 1, 1, 1, 0);\n"
                          "insert into employees (kode, nama, passwd, adm, master, setting, kasir) "
                          "values (2, 'kasir', 'k', 0, 0, 0, 1);\n"
                          "insert into dokter values ('dr. Ani', '197001', 'Kepala');\n"
                          "insert into m_poli values (7, 'Umum');\n"
                          "insert into puskesmas (id_puskesmas, nama, kota) values (1, 'Puskesmas Lama', 'Kupang');\n"
                          "commit;\n";
// The fixture's own rows are recorded too; the tests look at what follows.
const QString Users = UsersRows + "delete from jejak_perubahan;\ncommit;\n";

// "nowait" makes a lock conflict raise an error at once instead of waiting, which
// lockConflictLeavesNoEntry depends on. read_committed lets one connection's reads see what
// another connection committed.
fb::TransactionParams writeParams()
{
    return fb::TransactionParams::fromKeywords({"write", "nowait", "rec_version", "read_committed"});
}

// The connection the module's code would use, with the test database's account. The session
// context set by signInAs decides the user and workstation its changes are recorded under.
std::unique_ptr<fb::Database> moduleConnection(const TestDatabase &tdb)
{
    auto db = std::make_unique<fb::Database>();
    db->setDatabaseName(tdb.connectionString());
    db->setUserName(TestDatabase::user());
    db->setPassword(TestDatabase::password());
    return db;
}

// Runs one statement in a transaction of its own and commits it.
void run(fb::Database &db, const QString &sql)
{
    // When execute throws, the commit is skipped and the fb::Error reaches the caller. The tests
    // that expect a refused change rely on that throw.
    fb::Transaction tr(db, writeParams());
    fb::Query q(db, tr);
    q.setSql(sql);
    q.execute();
    tr.commit();
}

// The entries as "TABEL|KUNCI|AKSI|KOLOM|LAMA|BARU", in the order they were written; a null
// value reads "<null>".
QStringList entries(fb::Database &db)
{
    // The entries are read in a transaction of their own, after run has committed the change. The
    // six fields follow the select list.
    fb::Transaction tr(db, writeParams());
    fb::Query q(db, tr);
    q.setSql("select tabel, kunci, aksi, kolom, nilai_lama, nilai_baru from jejak_perubahan order by id");
    q.execute();
    QStringList lines;
    for (int row = 0; row < q.rowCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < 6; ++field) {
            const QVariant value = q.value(row, field);
            // Null becomes "<null>" so that a missing old value differs from an empty string. A
            // new doctor's name reads "DOKTER|dr. Budi|TAMBAH|NAMA|<null>|dr. Budi".
            cells << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        lines << cells.join('|');
    }
    tr.commit();
    return lines;
}

void signInAs(const QString &user)
{
    // The two context values become the entry's user and workstation.
    // entryNamesUserWorkstationAndServerTime expects "Siti|apotek-01" after signing in as Siti.
    fb::setSessionContext({{"TARVEN_PEMAKAI", user}, {"TARVEN_WORKSTATION", "apotek-01"}});
}

// Null strings clear both values. cleanup calls this so that a later test does not inherit a user
// such as Siti or Budi.
void signOut() { fb::setSessionContext({{"TARVEN_PEMAKAI", QString()}, {"TARVEN_WORKSTATION", QString()}}); }

// The doctors' trail trigger as the schema makes it, for a test that remakes the table.
const char *const DokterTrigger =
    "create trigger dokter_jejak for dokter active after insert or update or delete position 100 as "
    "declare kunci varchar(32765); declare aksi varchar(10); begin "
    "kunci = coalesce(new.nama, old.nama); aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS'))); "
    "execute procedure jejak_catat('DOKTER', :kunci, :aksi, 'NAMA', old.nama, new.nama); "
    "execute procedure jejak_catat('DOKTER', :kunci, :aksi, 'NIP', old.nip, new.nip); end^"
    "grant execute on procedure jejak_catat to trigger dokter_jejak";

} // namespace

// Each slot builds its own TestDatabase, so the entries one test counts never include another
// test's changes.
class TestTrailWriting : public QObject {
    Q_OBJECT

private slots:
    // Every test starts signed in as admin; a test that needs another user or none changes it
    // itself.
    void init() { signInAs("admin"); }
    void cleanup() { signOut(); }
    void eachChangeLeavesExactlyItsEntries_data();
    void eachChangeLeavesExactlyItsEntries();
    void entryNamesUserWorkstationAndServerTime();
    void copiedRightsLeaveOneEntryPerChangedFlag();
    void passwordChangeLeavesNoValue();
    void failedChangeLeavesNoEntry();
    void lockConflictLeavesNoEntry();
    void valuesStoredExactly_data();
    void valuesStoredExactly();
    void longTextIsCutNeverRefused_data();
    void longTextIsCutNeverRefused();
    void otherClientIsRecordedWithAccountAndAddress();
    void sessionEventsAreRecorded();
    void contextReachesConnectionOpenBeforeSignIn();
    void withoutTrailTableEverythingAsBefore_data();
    void withoutTrailTableEverythingAsBefore();
};

// Entries are compared as a whole list in order. The order of columns within one change is
// therefore part of the expectation, and a column that is null before and after (the new doctor's
// jabatan) leaves no entry.
void TestTrailWriting::eachChangeLeavesExactlyItsEntries_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("doctor added") << "insert into dokter (nama, nip, jabatan) values ('dr. Budi', '1980', null)"
                                  << QStringList{"DOKTER|dr. Budi|TAMBAH|NAMA|<null>|dr. Budi",
                                                 "DOKTER|dr. Budi|TAMBAH|NIP|<null>|1980"};
    // jabatan is set to the value it already holds, so only the NIP entry appears.
    QTest::newRow("doctor's NIP changed") << "update dokter set nip = '197002', jabatan = 'Kepala' where nama = 'dr. Ani'"
                                          << QStringList{"DOKTER|dr. Ani|UBAH|NIP|197001|197002"};
    // After a rename, the key is the new name, with the old name kept as the old value.
    QTest::newRow("doctor renamed") << "update dokter set nama = 'dr. Ana' where nama = 'dr. Ani'"
                                    << QStringList{"DOKTER|dr. Ana|UBAH|NAMA|dr. Ani|dr. Ana"};
    // A deletion records every column that was not null, each with "<null>" as the new value.
    QTest::newRow("doctor deleted") << "delete from dokter where nama = 'dr. Ani'"
                                    << QStringList{"DOKTER|dr. Ani|HAPUS|NAMA|dr. Ani|<null>",
                                                   "DOKTER|dr. Ani|HAPUS|NIP|197001|<null>",
                                                   "DOKTER|dr. Ani|HAPUS|JABATAN|Kepala|<null>"};
    // The 0 given for id_poli is replaced by the generator's value, so both the key and the
    // recorded ID_POLI read 1 rather than 0.
    QTest::newRow("clinic unit added, key from the generator")
        << "insert into m_poli (id_poli, poli) values (0, 'Gigi')"
        << QStringList{"M_POLI|1|TAMBAH|ID_POLI|<null>|1", "M_POLI|1|TAMBAH|POLI|<null>|Gigi"};
    QTest::newRow("clinic unit renamed") << "update m_poli set poli = 'KIA' where id_poli = 7"
                                         << QStringList{"M_POLI|7|UBAH|POLI|Umum|KIA"};
    QTest::newRow("clinic unit deleted") << "delete from m_poli where id_poli = 7"
                                         << QStringList{"M_POLI|7|HAPUS|ID_POLI|7|<null>", "M_POLI|7|HAPUS|POLI|Umum|<null>"};
    // kota is set to the value it already holds and leaves nothing. adl_aktif goes from null to 1,
    // so its old value reads "<null>".
    QTest::newRow("health centre changed") << "update puskesmas set nama = 'Puskesmas Baru', kota = 'Kupang', adl_aktif = 1 "
                                              "where id_puskesmas = 1"
                                           << QStringList{"PUSKESMAS|1|UBAH|NAMA|Puskesmas Lama|Puskesmas Baru",
                                                          "PUSKESMAS|1|UBAH|ADL_AKTIF|<null>|1"};
    // Name, password, adm and setting are written unchanged, so only the two flags that differ are
    // recorded.
    QTest::newRow("user's flags changed")
        << "update employees set nama = 'kasir', passwd = 'k', adm = 0, master = 1, setting = 0, kasir = 0 where kode = 2"
        << QStringList{"EMPLOYEES|2|UBAH|MASTER|0|1", "EMPLOYEES|2|UBAH|KASIR|1|0"};
    // The password appears only as the word "diubah" in the new value, and its old value is null.
    QTest::newRow("user added: the password only as a fact")
        << "insert into employees (kode, nama, passwd, laporan) values (5, 'gudang', 'g-secret', 1)"
        << QStringList{"EMPLOYEES|5|TAMBAH|KODE|<null>|5", "EMPLOYEES|5|TAMBAH|NAMA|<null>|gudang",
                       "EMPLOYEES|5|TAMBAH|PASSWD|<null>|diubah", "EMPLOYEES|5|TAMBAH|LAPORAN|<null>|1"};
    // On deletion, the password row carries "dihapus" instead of any value.
    QTest::newRow("user deleted")
        << "delete from employees where kode = 2"
        << QStringList{"EMPLOYEES|2|HAPUS|KODE|2|<null>", "EMPLOYEES|2|HAPUS|NAMA|kasir|<null>",
                       "EMPLOYEES|2|HAPUS|PASSWD|<null>|dihapus", "EMPLOYEES|2|HAPUS|ADM|0|<null>",
                       "EMPLOYEES|2|HAPUS|MASTER|0|<null>", "EMPLOYEES|2|HAPUS|KASIR|1|<null>",
                       "EMPLOYEES|2|HAPUS|SETTING|0|<null>"};
    // Setting the NIP to the value it already holds writes no entry.
    QTest::newRow("nothing changed, nothing written") << "update dokter set nip = '197001' where nama = 'dr. Ani'"
                                                      << QStringList{};
}

void TestTrailWriting::eachChangeLeavesExactlyItsEntries()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    run(*db, change);
    QCOMPARE(entries(*db), expected);
}

// The time check accepts only a stamp within the five minutes before the server's current time. A
// stamp from any other clock, or one missing or far off, reads "elsewhen".
void TestTrailWriting::entryNamesUserWorkstationAndServerTime()
{
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    signInAs("Siti");
    run(*db, "update dokter set nip = '1' where nama = 'dr. Ani'");
    const QString check = tdb.scalar(
        "select pemakai || '|' || workstation || '|' || "
        "iif(waktu between dateadd(-5 minute to current_timestamp) and current_timestamp, 'now', 'elsewhen') "
        "from jejak_perubahan");
    QCOMPARE(check, QStringLiteral("Siti|apotek-01|now"));
}

// The expected order is ADM, MASTER, KASIR, SETTING, not the order of the list passed in: entries
// follow the trigger's column order. BOX is named in the list but leaves no entry.
void TestTrailWriting::copiedRightsLeaveOneEntryPerChangedFlag()
{
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    // admin has adm 1, master 1, setting 1, kasir 0; kasir has 0, 0, 0, 1: four flags copied,
    // and the one already equal (none here is) would leave nothing.
    copyRights(*db, 1, 2, {"ADM", "MASTER", "SETTING", "KASIR", "BOX"});
    QCOMPARE(entries(*db), (QStringList{"EMPLOYEES|2|UBAH|ADM|0|1", "EMPLOYEES|2|UBAH|MASTER|0|1",
                                        "EMPLOYEES|2|UBAH|KASIR|1|0", "EMPLOYEES|2|UBAH|SETTING|0|1"}));
}

void TestTrailWriting::passwordChangeLeavesNoValue()
{
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    // The entry shows only "diubah" with a null old value. The count then checks that no old or
    // new value anywhere contains any part of either password.
    run(*db, "update EMPLOYEES set passwd = 'rahasia-baru' where nama = 'admin' and passwd = 'rahasia-lama'");
    QCOMPARE(entries(*db), QStringList{"EMPLOYEES|1|UBAH|PASSWD|<null>|diubah"});
    QCOMPARE(tdb.scalar("select count(*) from jejak_perubahan where nilai_lama containing 'rahasia' "
                        "or nilai_baru containing 'rahasia'"),
             QStringLiteral("0"));
}

void TestTrailWriting::failedChangeLeavesNoEntry()
{
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    // Both inserts reuse keys of existing rows ('dr. Ani' and kode 1), so each is refused. Any
    // entry its trigger wrote was in the same failed transaction, and the list stays empty.
    QVERIFY_THROWS_EXCEPTION(fb::Error, run(*db, "insert into dokter (nama, nip) values ('dr. Ani', '999')"));
    QVERIFY_THROWS_EXCEPTION(fb::Error, run(*db, "insert into employees (kode, nama) values (1, 'dobel')"));
    QCOMPARE(entries(*db), QStringList{});
}

void TestTrailWriting::lockConflictLeavesNoEntry()
{
    TestDatabase tdb({Users});
    auto first = moduleConnection(tdb);
    auto second = moduleConnection(tdb);
    // The first connection's update stays uncommitted, holding row 7. The second connection's
    // update of that row then conflicts and, with nowait, throws at once.
    fb::Transaction holding(*first, writeParams());
    fb::Query hold(*first, holding);
    hold.setSql("update m_poli set poli = 'Lansia' where id_poli = 7");
    hold.execute();
    QVERIFY_THROWS_EXCEPTION(fb::Error, run(*second, "update m_poli set poli = 'Anak' where id_poli = 7"));
    holding.commit();
    // Read after the first transaction commits: only the holder's change is recorded, with nothing
    // from the refused one.
    QCOMPARE(entries(*second), QStringList{"M_POLI|7|UBAH|POLI|Umum|Lansia"});
}

void TestTrailWriting::valuesStoredExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"si\" ''dobel''");
    QTest::newRow("markup") << QStringLiteral("<b>dr.</b> &amp; <script>x</script>");
    QTest::newRow("windows-1252 edges") << QStringLiteral("\u20ac \u201a \u0192 \u2026 \u017d \u00ff \u00a0 \u0160");
    QTest::newRow("blanks kept") << QStringLiteral("  dua  spasi ");
}

// The value goes in as a parameter, so the SQL text's quoting plays no part. The exact comparison
// fails if the trail trims blanks or changes any character.
void TestTrailWriting::valuesStoredExactly()
{
    QFETCH(QString, value);
    TestDatabase tdb({Users});
    auto db = moduleConnection(tdb);
    {
        fb::Transaction tr(*db, writeParams());
        fb::Query q(*db, tr);
        q.setSql("update dokter set jabatan = :jabatan where nama = 'dr. Ani'");
        q.setParam("jabatan", value);
        q.execute();
        tr.commit();
    }
    fb::Transaction tr(*db, writeParams());
    fb::Query q(*db, tr);
    q.setSql("select nilai_lama, nilai_baru from jejak_perubahan where kolom = 'JABATAN'");
    q.execute();
    QCOMPARE(q.rowCount(), 1);
    // The old value is the fixture's "Kepala", which shows the old side is read back unchanged
    // too.
    QCOMPARE(q.fieldText("NILAI_LAMA"), QStringLiteral("Kepala"));
    QCOMPARE(q.fieldText("NILAI_BARU"), value);
    tr.commit();
}

// A database whose columns are wider than the trail keeps (a value in 100 characters, a key
// in 60, the user in 40): the save goes through, the column holds the whole value and the
// entry its first characters with a final ellipsis; a CHAR key loses its padding.
void TestTrailWriting::longTextIsCutNeverRefused_data()
{
    // The trail keeps 100 characters of a value, 60 of a key and 40 of a user. A longer text keeps
    // its first limit-minus-one characters plus this one-character ellipsis. A 120-character value
    // becomes 99 characters and the ellipsis, 100 in all.
    const QString ellipsis = QStringLiteral("\u2026");
    const QString longValue = QString(60, 'a') + QString(60, 'b'); // 120
    QTest::addColumn<QString>("widen");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("stored"); // what the column holds afterwards
    QTest::addColumn<QString>("entry");  // pemakai|kunci|nilai_baru of the entry
    // Widening nip to 150 lets the 120-character value be saved in the column itself, so only the
    // trail has to cut it.
    QTest::newRow("a 120-character value in a 150-wide column")
        << "alter table dokter alter nip type varchar(150)" << "admin"
        << "update dokter set nip = '" + longValue + "' where nama = 'dr. Ani'"
        << "select nip from dokter where nama = 'dr. Ani'"
        << "admin|dr. Ani|" + longValue.left(99) + ellipsis;
    // Exactly at the limit nothing is cut and no ellipsis is added.
    QTest::newRow("a 100-character value is kept whole")
        << "alter table dokter alter nip type varchar(150)" << "admin"
        << "update dokter set nip = '" + QString(100, 'c') + "' where nama = 'dr. Ani'"
        << "select nip from dokter where nama = 'dr. Ani'" << "admin|dr. Ani|" + QString(100, 'c');
    const QString user45 = QString(45, 'u');
    // An empty widen leaves the schema as it is. The 45-character user becomes 39 characters and
    // the ellipsis.
    QTest::newRow("a 45-character user name")
        << "" << user45 << "update m_poli set poli = 'KIA' where id_poli = 7"
        << "select poli from m_poli" << user45.left(39) + ellipsis + "|7|KIA";
    const QString key = QString(70, 'k');
    // Rebuilds dokter with a CHAR(90) key: the rows are copied out, the trigger is dropped before
    // its table, the table is made again, the rows are copied back, and the trigger is made again.
    // Statements end in "^" because the test runs this under "set term ^". The 70-character key
    // becomes 59 characters and the ellipsis.
    QTest::newRow("a 70-character key of a CHAR column")
        << "create table dokter_baru (nama char(90) not null primary key, nip varchar(30), jabatan varchar(40))^"
           "insert into dokter_baru select * from dokter^commit^drop trigger dokter_jejak^drop table dokter^commit^"
           "create table dokter (nama char(90) not null primary key, nip varchar(30), jabatan varchar(40))^"
           "insert into dokter select * from dokter_baru^" + QString(DokterTrigger)
        << "admin" << "insert into dokter (nama, nip) values ('" + key + "', '1')"
        << "select trim(nama) from dokter where nama starting with 'kkk'"
        << "admin|" + key.left(59) + ellipsis + "|1";
}

void TestTrailWriting::longTextIsCutNeverRefused()
{
    QFETCH(QString, widen);
    QFETCH(QString, user);
    QFETCH(QString, change);
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    TestDatabase tdb({Users});
    // The "^" terminator keeps the semicolons inside the trigger body from ending statements, and
    // the "^" added after widen ends its last statement, the grant.
    if (!widen.isEmpty())
        tdb.isql("set term ^ ;\n" + widen + "^\nset term ; ^\ncommit;\n");
    signInAs(user);
    auto db = moduleConnection(tdb);
    run(*db, change);
    fb::Transaction tr(*db, writeParams());
    fb::Query q(*db, tr);
    // Descending ids put the last entry written first.
    q.setSql("select pemakai, kunci, nilai_baru, id from jejak_perubahan order by id desc");
    q.execute();
    QVERIFY(q.rowCount() >= 1);
    QCOMPARE(q.fieldText("PEMAKAI") + '|' + q.fieldText("KUNCI") + '|' + q.fieldText("NILAI_BARU"), entry);
    tr.commit();
    // The column itself holds what was saved, uncut.
    QVERIFY2(!tdb.scalar(stored).contains(QChar(0x2026)), qPrintable(tdb.scalar(stored)));
}

// Another program (isql here, with the module's database account and no session context)
// writes the same table: the change is recorded under the account, with the client's
// address and process as the server saw them. The module's own entries carry the address too.
void TestTrailWriting::otherClientIsRecordedWithAccountAndAddress()
{
    TestDatabase tdb({Users});
    // isql writes with no session context, so the entry's user is the database account as the
    // server reports it, upper-cased.
    tdb.isql("update dokter set nip = '2' where nama = 'dr. Ani'; commit;");
    // Workstation and address are mapped to fixed words, so the expectation does not depend on the
    // machine's process id, address or port.
    QCOMPARE(tdb.scalar("select pemakai || '|' || kolom || '|' || nilai_baru || '|' || "
                        "iif(workstation containing 'isql' and workstation containing 'pid', 'process', workstation) || '|' || "
                        "iif(alamat similar to '[0-9a-fA-F.:]+/[0-9]+', 'address/port', alamat) from jejak_perubahan"),
             TestDatabase::user().toUpper() + "|NIP|2|process|address/port");
    auto db = moduleConnection(tdb);
    // The module's own change keeps the context's user and workstation and still carries the
    // server-seen address.
    run(*db, "update dokter set nip = '3' where nama = 'dr. Ani'");
    QCOMPARE(tdb.scalar("select pemakai || '|' || workstation || '|' || iif(alamat is null, 'no address', 'address') "
                        "from jejak_perubahan where nilai_baru = '3'"),
             QStringLiteral("admin|apotek-01|address"));
}

// Events of a session that change no record: the module's account records them through one
// procedure, which takes no other kind of entry.
void TestTrailWriting::sessionEventsAreRecorded()
{
    TestDatabase tdb({Users});
    // Signed out, so the first event is recorded with its second argument as the user:
    // "SESI|penyusup|GAGAL|penyusup".
    signOut();
    auto db = moduleConnection(tdb);
    run(*db, "execute procedure jejak_peristiwa('GAGAL', 'penyusup')");
    signInAs("admin");
    // Closing makes the next run connect again, now with admin's context.
    db->close();
    run(*db, "execute procedure jejak_peristiwa('KUNCI', 'admin')");
    // The procedure refuses an action it does not take and records nothing for it, so the list
    // holds only the two events.
    QVERIFY_THROWS_EXCEPTION(fb::Error, run(*db, "execute procedure jejak_peristiwa('UBAH', 'admin')"));
    QCOMPARE(tdb.scalar("select cast(list(tabel || '|' || kunci || '|' || aksi || '|' || pemakai, ',') as varchar(200)) "
                        "from (select * from jejak_perubahan order by id)"),
             QStringLiteral("SESI|penyusup|GAGAL|penyusup,SESI|admin|KUNCI|admin"));
}

void TestTrailWriting::contextReachesConnectionOpenBeforeSignIn()
{
    TestDatabase tdb({Users});
    signOut();
    auto db = moduleConnection(tdb);
    // Opened before sign-in, so this connection existed while the context was still empty.
    db->open();
    signInAs("Budi"); // the sign-in dialog's attachment lives on after it
    run(*db, "update m_poli set poli = 'KIA' where id_poli = 7");
    // The entry names Budi even though the context was set after the connection opened.
    QCOMPARE(tdb.scalar("select pemakai from jejak_perubahan"), QStringLiteral("Budi"));
    // and a reconnect carries it again
    db->close();
    // The second run connects again after close, and its entry is recorded under Budi as well,
    // making the count 2.
    run(*db, "update m_poli set poli = 'Gigi' where id_poli = 7");
    QCOMPARE(tdb.scalar("select count(*) from jejak_perubahan where pemakai = 'Budi'"), QStringLiteral("2"));
}

// No trail, or a table of that name that is not ours (upgrade left it alone and added no
// triggers): the module's changes are saved exactly as without the trail, since recording
// them must never stop the pharmacy's work.
void TestTrailWriting::withoutTrailTableEverythingAsBefore_data()
{
    QTest::addColumn<QString>("trail");
    QTest::newRow("missing") << QString(DropTrail);
    QTest::newRow("of another shape")
        << QString(DropTrail) + "create table jejak_perubahan (id integer, waktu date, catatan varchar(5));\ncommit;\n";
}

void TestTrailWriting::withoutTrailTableEverythingAsBefore()
{
    QFETCH(QString, trail);
    // UsersRows is used instead of Users because Users ends by deleting from the trail table,
    // which the "missing" row has dropped.
    TestDatabase tdb({trail, UsersRows});
    auto db = moduleConnection(tdb);
    // Each kind of change the module makes is tried once: an insert, a password change, a copy of
    // rights and a delete.
    run(*db, "insert into dokter (nama, nip) values ('dr. Budi', '1')");
    run(*db, "update employees set passwd = 'baru' where kode = 1");
    copyRights(*db, 1, 2, {"MASTER"});
    run(*db, "delete from m_poli");
    // 2 doctors is dr. Ani plus dr. Budi. "baru1" is the new password with admin's master flag
    // unchanged. kasir's master of 1 shows the copy reached it.
    QCOMPARE(tdb.scalar("select count(*) from dokter"), QStringLiteral("2"));
    QCOMPARE(tdb.scalar("select passwd || master from employees where kode = 1"), QStringLiteral("baru1"));
    QCOMPARE(tdb.scalar("select master from employees where kode = 2"), QStringLiteral("1"));
    QCOMPARE(tdb.scalar("select count(*) from m_poli"), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestTrailWriting)
#include "tst_trail_writing.moc"
