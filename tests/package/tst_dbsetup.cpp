// The database set-up tool as it runs from the source tree: checking names what is
// missing and changes nothing; creating makes a complete database; bad input (a server
// that does not answer, a database that is not ours, a user without the right to create
// databases) ends with a clear message, a non-zero exit and nothing changed.

#include "CuttingRelay.h"
#include "DbSetupTool.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

// The exit codes the tests expect from the tool, 0 being success; ExitOptionalMissing marks a
// database that is usable although optional parts are missing.
constexpr int ExitIncomplete = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNoAnswer = 3;
constexpr int ExitRefused = 4;
constexpr int ExitNotOurs = 5;
constexpr int ExitOptionalMissing = 6;
constexpr int ExitOtherShape = 7;

// The change trail's table and what uses it, gone as from a database made before the trail
// (its generator stays: upgrade must add only what is missing).
const char *const TrailDropped = "drop trigger employees_jejak^ drop trigger dokter_jejak^ drop trigger m_poli_jejak^ "
                                 "drop trigger puskesmas_jejak^ drop procedure jejak_peristiwa^ drop procedure jejak_catat^ "
                                 "drop procedure jejak_tulis^ drop table jejak_perubahan";
// These are the procedures that TrailDropped removes, listed in the order the tool names them,
// because the missing lists are compared line by line in order.
const QStringList TrailProcedures{"procedure JEJAK_TULIS", "procedure JEJAK_CATAT", "procedure JEJAK_PERISTIWA"};

// A trail as an older module made it: no address column, triggers calling a procedure that
// keeps values in 100 characters, and only for the doctors (the others' triggers missing).
const char *const OlderTrail =
    "alter table jejak_perubahan drop alamat^ "
    "create procedure jejak_kolom (tabel varchar(31), kunci varchar(60), aksi varchar(10), kolom varchar(31), "
    "lama varchar(100), baru varchar(100)) as begin if (lama is distinct from baru) then "
    "insert into jejak_perubahan (id, waktu, pemakai, workstation, tabel, kunci, aksi, kolom, nilai_lama, nilai_baru) "
    "values (next value for gen_jejak_perubahan, current_timestamp, rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI'), "
    "null, :tabel, :kunci, :aksi, :kolom, :lama, :baru); end^ "
    "create trigger dokter_jejak for dokter active after insert or update or delete position 100 as "
    "begin execute procedure jejak_kolom('DOKTER', coalesce(new.nama, old.nama), 'UBAH', 'NIP', old.nip, new.nip); end";

// Turns each part into the exact line the tool prints for a missing trail part: "index X" becomes
// "jejak perubahan: index X (tambahkan dengan tarven-dbsetup upgrade)".
QStringList trailPartItems(const QStringList &parts)
{
    QStringList items;
    for (const QString &part : parts)
        items << "jejak perubahan: " + part + " (tambahkan dengan tarven-dbsetup upgrade)";
    return items;
}

// Every object of the database but the trail's, each with what changes when it is altered,
// so that a comparison before and after shows any object touched.
QString objectsOutsideTrail(const TestDatabase &db)
{
    // rdb$format grows whenever a table's columns change, and the hash of a trigger's or
    // procedure's source changes with its body, so equal strings before and after mean none of
    // these objects was altered. The list is cast to varchar(16000) so that scalar returns it as
    // text. The trail's table, its *_JEJAK triggers and its JEJAK_ procedures are left out because
    // upgrade adds them.
    return db.scalar(
        "select cast(list(x, ' ') as varchar(16000)) from (select trim(rdb$relation_name) || ':' || rdb$format as x from rdb$relations "
        "where coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name <> 'JEJAK_PERUBAHAN' union all "
        "select trim(rdb$trigger_name) || ':' || hash(rdb$trigger_source) from rdb$triggers "
        "where coalesce(rdb$system_flag, 0) = 0 and trim(rdb$trigger_name) not like '%_JEJAK' union all "
        "select trim(rdb$procedure_name) || ':' || hash(rdb$procedure_source) from rdb$procedures "
        "where rdb$procedure_name not starting with 'JEJAK_' order by 1)");
}

void breakDatabase(const TestDatabase &db, const QString &statements)
{
    // set term makes "^" the statement end, so procedure bodies may hold semicolons. The "^"
    // appended here ends the last statement, and the commit makes the changes visible to the
    // tool's own connection.
    db.isql("set term ^ ;\n" + statements + "^\nset term ; ^\ncommit;\n");
}

// The tool is taken from the source tree, so the tests run the code being built and not an
// installed copy.
DbSetupTool tool() { return DbSetupTool(TestDatabase::sourceDir() + "/tools/tarven-dbsetup/tarven-dbsetup"); }

// A server-wide user name of this run: runs on the same server never meet.
QString runUserName(const QString &stem)
{
    // The suffix is static, so it is made once per run and every name in the run shares it: stem
    // TARVEN_X gives TARVEN_X_ followed by 8 upper-case hex digits.
    static const QString run = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    return stem + "_" + run;
}

void dropServerUser(const QString &name, const TestDatabase &anyDb)
{
    try {
        // Errors are swallowed because this runs from scope guards, where the user may already be
        // gone and a throw would escape the test's clean-up.
        DbSetupTool::isqlAsSysdba(QString("connect '%1';\ndrop user %2;\ncommit;\n").arg(anyDb.connectionString(), name));
    } catch (...) {
    }
}

QProcessEnvironment shortTimeout()
{
    QProcessEnvironment env;
    // A short limit for the tool, so the cases of a server that does not answer end in seconds
    // rather than waiting for the default.
    env.insert("TARVEN_DBSETUP_TIMEOUT", "3");
    return env;
}

// A port nothing listens on: bound for a moment to learn a free number, then closed.
quint16 silentPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free port");
    // The listener closes when server is destroyed on return, so a connection to the returned port
    // finds nothing listening and is refused.
    return server.serverPort();
}

} // namespace

class TestDbSetup : public QObject {
    Q_OBJECT

private slots:
    // A complete database only ever checked: shared by the tests that change nothing.
    void initTestCase() { shared_ = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { shared_.reset(); }
    void completeDatabasePasses();
    void missingPartIsNamedAndLeftMissing_data();
    void missingPartIsNamedAndLeftMissing();
    void createMakesCompleteDatabaseWithFirstUser();
    void createNeverTouchesExistingDatabase();
    void passwordOnStandardInput_data();
    void passwordOnStandardInput();
    void databasePathThatNeedsQuoting_data();
    void databasePathThatNeedsQuoting();
    void failedCreateLeavesNothing_data();
    void failedCreateLeavesNothing();
    void serverThatDoesNotAnswer_data();
    void serverThatDoesNotAnswer();
    void databaseThatIsNotOursIsRefused();
    void upgradeAddsTheTrailOnceAndTouchesNothingElse();
    void upgradeRefusesTrailOfAnotherShape();
    void upgradeAddsReadIndexesTheDatabaseLacks();
    void userWithoutCreateRightIsRefused();
    void refusedCredentialsAndUsage_data();
    void refusedCredentialsAndUsage();
    void upgradeReplacesAnOlderTrailAndSaysSo();
    void checkNamesColumnsWiderThanTheTrail();
    void moduleAccountHoldsOnlyWhatTheModuleDoes();
    void grantByAnotherThanTheOwnerIsRefused();
    void grantOnDatabaseWithoutTrail();

private:
    // Created in initTestCase and only read by the tests that use it; refusedCredentialsAndUsage
    // checks after each row that it still holds twelve months.
    std::unique_ptr<TestDatabase> shared_;
};

void TestDbSetup::completeDatabasePasses()
{
    // check on a complete database: exit 0, the word for complete in the output, and none of the
    // note lines that check prints for optional gaps.
    const ToolResult result = tool().run("check", shared_->path());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("lengkap"), qPrintable(result.out + result.err));
    QVERIFY2(!result.out.contains("catatan"), qPrintable(result.out));
}

void TestDbSetup::missingPartIsNamedAndLeftMissing_data()
{
    // Statements separated by "^" (procedure bodies hold semicolons).
    QTest::addColumn<QString>("breakIt");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<int>("exitCode");
    // Each row holds the statements that break a fresh database, the missing lines check must
    // print in exactly that order, and the expected exit code.
    QTest::newRow("procedure") << "drop procedure proses_logout_pemakai" << QStringList{"prosedur PROSES_LOGOUT_PEMAKAI"} << ExitIncomplete;
    QTest::newRow("table") << "drop trigger m_poli_bi^ drop table m_poli" << QStringList{"tabel M_POLI"} << ExitIncomplete;
    // The change trail's trigger reads every column of its table: it goes first.
    QTest::newRow("column") << "drop trigger dokter_jejak^ alter table dokter drop jabatan"
                            << QStringList{"kolom DOKTER.JABATAN",
                                           "jejak perubahan: trigger DOKTER_JEJAK (tambahkan dengan tarven-dbsetup upgrade)"}
                            << ExitIncomplete;
    // The procedure keeps its name but its parameter and output are renamed, so check names the
    // output LOG_KODE as missing.
    QTest::newRow("procedure output") << "create or alter procedure proses_log_pemakai (ip varchar(40)) "
                                         "returns (kode varchar(20)) as begin kode = ip; suspend; end"
                                      << QStringList{"prosedur PROSES_LOG_PEMAKAI: keluaran LOG_KODE"} << ExitIncomplete;
    // Four inputs are expected and one is present; the missing line gives both counts.
    QTest::newRow("procedure inputs")
        << "create or alter procedure rpt_rentangtanggal (a varchar(10)) returns (b integer) as begin suspend; end"
        << QStringList{"prosedur RPT_RENTANGTANGGAL: 4 parameter masukan (ada 1)"} << ExitIncomplete;
    // The parameters and outputs match, but with no SUSPEND the procedure cannot be read with
    // select, and check must see that.
    QTest::newRow("procedure not selectable")
        << "create or alter procedure rpt_rentangthbl (a varchar(100), b varchar(200), c integer, d integer) "
           "returns (institusi varchar(100), alamat varchar(200), bulan_teks varchar(20), tahun integer) "
           "as begin institusi = a; end"
        << QStringList{"prosedur RPT_RENTANGTHBL: harus dapat dibaca dengan select (SUSPEND)"} << ExitIncomplete;
    // Deleting month 12 leaves eleven rows, so the gap is in the table's content rather than a
    // missing object.
    QTest::newRow("a month short") << "delete from m_bulan where bulan = 12"
                                   << QStringList{"isi M_BULAN: harus tepat dua belas bulan bernomor 1 sampai 12"} << ExitIncomplete;
    // The session history's table: the program works without it, so the database is
    // usable and the gap gets its own exit code, unless something it needs is missing too.
    const QString logLessProcedures =
        "create or alter procedure proses_log_pemakai (ip_pemakai varchar(40)) returns (log_kode varchar(20)) "
        "as begin log_kode = 'L1'; suspend; end^ "
        "create or alter procedure proses_logout_pemakai (ip_login varchar(20)) as begin end^ ";
    // The two procedures are first replaced by versions that do not use log_pemakai, because the
    // table cannot be dropped while they depend on it.
    QTest::newRow("session-log table") << logLessProcedures + "drop table log_pemakai"
                                       << QStringList{"tabel LOG_PEMAKAI"} << ExitOptionalMissing;
    // A missing column of the optional table is still only an optional gap, so the exit code is 6
    // and not 1.
    QTest::newRow("session-log column") << logLessProcedures + "alter table log_pemakai drop selesai"
                                        << QStringList{"kolom LOG_PEMAKAI.SELESAI"} << ExitOptionalMissing;
    // The change trail: optional like the session log, each missing part named.
    QTest::newRow("change trail") << QString(TrailDropped)
                                  << trailPartItems(QStringList{"table JEJAK_PERUBAHAN", "index IDX_JEJAK_WAKTU"} +
                                                    TrailProcedures +
                                                    QStringList{"trigger EMPLOYEES_JEJAK", "trigger DOKTER_JEJAK",
                                                                "trigger M_POLI_JEJAK", "trigger PUSKESMAS_JEJAK"})
                                  << ExitOptionalMissing;
    // A single missing trail trigger is enough for the optional exit code.
    QTest::newRow("change trail's trigger") << "drop trigger puskesmas_jejak"
                                            << trailPartItems({"trigger PUSKESMAS_JEJAK"}) << ExitOptionalMissing;
    // A required gap outweighs the optional one: the exit code is 1, and the required table is
    // listed before the optional one.
    QTest::newRow("session-log table and a needed one")
        << logLessProcedures + "drop table log_pemakai^ drop trigger m_poli_bi^ drop table m_poli"
        << QStringList{"tabel M_POLI", "tabel LOG_PEMAKAI"} << ExitIncomplete;
}

void TestDbSetup::missingPartIsNamedAndLeftMissing()
{
    QFETCH(QString, breakIt);
    QFETCH(QStringList, named);
    QFETCH(int, exitCode);
    // Each row gets a database of its own because the row breaks it; shared_ stays complete.
    TestDatabase db;
    breakDatabase(db, breakIt);

    const ToolResult first = tool().run("check", db.path());
    QCOMPARE(first.exitCode, exitCode);
    QCOMPARE(first.missingItems(), named);
    // With the optional code, the tool must also state that the database can be used and name the
    // session history.
    if (exitCode == ExitOptionalMissing)
        QVERIFY2(first.err.contains("dapat dipakai") && first.err.contains("riwayat sesi"), qPrintable(first.err));
    // Checking changed nothing: a second check finds the same gap.
    const ToolResult second = tool().run("check", db.path());
    // The first check is run again and compared, so a check that repaired anything would fail
    // here.
    QCOMPARE(second.exitCode, exitCode);
    QCOMPARE(second.missingItems(), first.missingItems());
}

void TestDbSetup::createMakesCompleteDatabaseWithFirstUser()
{
    // The scope guard drops whatever create made, even when an assertion ends the test early;
    // dropDatabase does nothing if no file exists.
    const QString path = DbSetupTool::freshDatabasePath();
    auto cleanup = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });
    // Both passwords on standard input: the database's, then the first user's.
    const ToolResult result = tool().run("create", path, {"--password-stdin", "--first-user", "admin"}, {},
                                         TestDatabase::password().toUtf8() + "\nrahasia\n");
    // On failure the tool's standard error is printed, since the tool reports its errors there.
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(result.out.contains("lengkap"));

    const ToolResult check = tool().run("check", path);
    QCOMPARE(check.exitCode, 0);
    // The first user can sign in with every menu; the database speaks WIN1252.
    QProcess isql;
    // The row is read through isql as the test user, not through the tool, so the stored values
    // are seen as they are on the server.
    isql.setProcessEnvironment([&] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("ISC_USER", TestDatabase::user());
        e.insert("ISC_PASSWORD", TestDatabase::password());
        return e;
    }());
    isql.start("isql-fb", {"-q", "-b", TestDatabase::host() + ":" + path});
    isql.write("set list on;\nselect passwd, master, setting from employees where nama = 'admin';\n"
               "select trim(rdb$character_set_name) as cs from rdb$database;\n");
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(60000));
    const QString out = QString::fromLatin1(isql.readAllStandardOutput()).simplified();
    // simplified() joins the name/value lines of set list on into one line: the first user's
    // password is stored as given, and both flags are 1.
    QVERIFY2(out.contains("PASSWD rahasia MASTER 1 SETTING 1"), qPrintable(out));
    QVERIFY2(out.contains("CS WIN1252"), qPrintable(out));
}

void TestDbSetup::createNeverTouchesExistingDatabase()
{
    // The marker row is inserted first, so the count afterwards shows that create left the
    // existing data alone.
    TestDatabase db({"sql:insert into dokter (nama) values ('dr. Tetap Ada');"});
    const ToolResult result = tool().run("create", db.path());
    QCOMPARE(result.exitCode, ExitRefused);
    QVERIFY2(result.err.contains("sudah ada dan tidak diubah"), qPrintable(result.err));
    QCOMPARE(db.scalar("select count(*) from dokter where nama = 'dr. Tetap Ada'"), QString("1"));
}

// The password is the first line of standard input, however the installer's command ends it.
void TestDbSetup::passwordOnStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QByteArray password = TestDatabase::password().toUtf8();
    // Each row gives the bytes on standard input, the expected exit code, and a piece of text that
    // must appear in either output stream.
    QTest::newRow("with its line end") << password + "\n" << 0 << "lengkap";
    QTest::newRow("without a final line end") << password << 0 << "lengkap";
    QTest::newRow("CR LF") << password + "\r\n" << 0 << "lengkap";
    // Input with no bytes at all and input with an empty first line are told apart by their
    // messages, and both exit with the usage code.
    QTest::newRow("nothing") << QByteArray() << ExitUsage << "stdin tidak berisi password";
    QTest::newRow("an empty line") << QByteArray("\n") << ExitUsage << "baris password di stdin kosong";
    // Refused at once, never read to its end nor handed to the server.
    QTest::newRow("a line of megabytes") << QByteArray(8 << 20, 'x') << ExitUsage << "lebih panjang dari 4096 byte";
}

void TestDbSetup::passwordOnStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QElapsedTimer clock;
    clock.start();
    const ToolResult result = tool().run("check", shared_->path(), {"--password-stdin"}, {}, input);
    // The largest row is 8 << 20 bytes, which is 8 MiB; the 20-second bound shows that the tool
    // stops at its 4096-byte limit instead of reading the whole input.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2((result.out + result.err).contains(message), qPrintable(result.out + result.err));
}

// A database file whose name isql's statements would have to quote: made, with the first
// user's password on a last line without its line end, and checked.
void TestDbSetup::databasePathThatNeedsQuoting_data()
{
    QTest::addColumn<QString>("infix");
    // An apostrophe and a space each need quoting in an isql statement; the trailing dash or space
    // comes before the random part of the file name.
    QTest::newRow("apostrophe") << "apotek'ku-";
    QTest::newRow("space") << "apotek baru ";
}

void TestDbSetup::databasePathThatNeedsQuoting()
{
    QFETCH(QString, infix);
    const QString path = DbSetupTool::freshDatabasePath(infix);
    auto cleanup = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });
    // This time the first user's password is the last line and has no line end.
    const ToolResult created = tool().run("create", path, {"--password-stdin", "--first-user", "admin"}, {},
                                          TestDatabase::password().toUtf8() + "\nrahasia");
    QVERIFY2(created.exitCode == 0, qPrintable(created.err));
    QVERIFY(QFile::exists(path));
    const ToolResult checked = tool().run("check", path);
    QCOMPARE(checked.exitCode, 0);
    // The check message quotes the path exactly as given, apostrophe or space included.
    QVERIFY2(checked.out.contains(QString("database %1 lengkap").arg(path)), qPrintable(checked.out));
}

// Whatever step of a create fails, the new database is dropped again: nothing is left on
// the server to be mistaken for a usable database, and a second try starts clean.
void TestDbSetup::failedCreateLeavesNothing_data()
{
    QTest::addColumn<QString>("schemaTail"); // appended to the real schema
    QTest::addColumn<QString>("firstUser");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("cutConnection"); // the schema's connection cut by the network
    // A second create table dokter clashes with the one in the real schema, so the schema fails
    // after the real objects were already made.
    QTest::newRow("schema fails half-way") << "create table dokter (nama varchar(10));" << "" << ExitRefused << false;
    // A first user name of 41 characters, which the row expects the database to refuse when the
    // user is stored.
    QTest::newRow("first user cannot be stored") << "" << QString(41, 'a') << ExitRefused << false;
    // The cut connection and the time limit both count as a server that stopped answering, so both
    // rows expect ExitNoAnswer.
    QTest::newRow("connection cut mid-way") << "" << "" << ExitNoAnswer << true;
    // The time limit ends isql in the middle of a statement that would run for hours, as a
    // lost connection would; its attachment may still be busy on the server.
    QTest::newRow("time limit mid-way")
        << "select count(*) from rdb$types a, rdb$types b, rdb$types c, rdb$types d;" << "" << ExitNoAnswer << false;
}

void TestDbSetup::failedCreateLeavesNothing()
{
    QFETCH(QString, schemaTail);
    QFETCH(QString, firstUser);
    QFETCH(int, exitCode);
    QFETCH(bool, cutConnection);
    QTemporaryFile schema;
    QVERIFY(schema.open());
    QFile real(TestDatabase::sourceDir() + "/db/schema.sql");
    QVERIFY(real.open(QIODevice::ReadOnly));
    // The real schema is copied and committed before the tail, so whatever fails comes after real
    // objects exist. The tool is then pointed at the copy through --schema.
    schema.write(real.readAll() + "\ncommit;\n" + schemaTail.toUtf8() + "\n");
    schema.close();
    QStringList extra{"--schema", schema.fileName()};
    if (!firstUser.isEmpty())
        extra << "--first-user" << firstUser;
    QProcessEnvironment env;
    // The first user's password comes from the environment here, so standard input stays empty.
    env.insert("TARVEN_FIRST_USER_PASSWORD", "rahasia");
    // Ten seconds is enough for the real schema, while the cross join of the last row would run
    // far longer, so the time limit ends it.
    env.insert("TARVEN_DBSETUP_TIMEOUT", "10");
    // The infix contains a space, so the tool's dropping of a failed database is also tested on a
    // name that needs quoting.
    const QString path = DbSetupTool::freshDatabasePath("gagal ");
    auto cleanup = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });

    // The tool's connections: its probe of the port, the create, then the schema's, which
    // carries some 14 kB from the tool: cut half-way.
    std::unique_ptr<CuttingRelay> relay;
    if (cutConnection) {
        // Connections are counted from 0, so index 2 is the third one, the schema's, and it is cut
        // after 6000 bytes from the tool. The relay forwards to port 3050 on 127.0.0.1.
        relay = std::make_unique<CuttingRelay>(3050, 2, 6000);
        // With host and port pointing at the relay, every connection the tool opens passes through
        // it and is counted.
        extra << "--host" << "127.0.0.1" << "--port" << QString::number(relay->port());
    }
    const ToolResult result = tool().run("create", path, extra, env);
    QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + ": " + result.err));
    // cut() confirms that the schema's connection really reached 6000 bytes and was closed, so the
    // row cannot pass by failing some other way.
    if (relay)
        QVERIFY(relay->cut());
    // Whatever the failure, the tool must say that it dropped the new database again, and the file
    // must be gone.
    QVERIFY2(result.err.contains("database itu dihapus lagi"), qPrintable(result.err));
    QVERIFY(!QFile::exists(path));
}

void TestDbSetup::serverThatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("blackHole");
    QTest::newRow("check, nothing listens") << "check" << false;
    QTest::newRow("create, nothing listens") << "create" << false;
    QTest::newRow("check, accepts and never answers") << "check" << true;
    QTest::newRow("create, accepts and never answers") << "create" << true;
}

void TestDbSetup::serverThatDoesNotAnswer()
{
    QFETCH(QString, command);
    QFETCH(bool, blackHole);
    // The kernel completes the handshake for a listening socket even though nobody reads.
    QTcpServer hole;
    quint16 port = 0;
    if (blackHole) {
        // hole stays listening until the end of the test. The tool's connection is accepted, but
        // no reply ever comes.
        QVERIFY(hole.listen(QHostAddress::LocalHost));
        port = hole.serverPort();
    } else {
        // Nothing listens on this port, so the tool's connection is refused at once.
        port = silentPort();
    }
    const QString path = DbSetupTool::freshDatabasePath();
    // The path is fresh, so for create the test also checks that no file appears.
    const ToolResult result = tool().run(command, path, {"--host", "127.0.0.1", "--port", QString::number(port)},
                                         shortTimeout());
    QCOMPARE(result.exitCode, ExitNoAnswer);
    QVERIFY2(result.err.contains(QString("server 127.0.0.1 port %1 tidak").arg(port)), qPrintable(result.err));
    QVERIFY(!QFile::exists(path));
}

void TestDbSetup::databaseThatIsNotOursIsRefused()
{
    // A database with a single user table, kas, and nothing else; the count afterwards shows the
    // check left it as it was.
    TestDatabase other({"sql:create table kas (nomor integer, jumlah numeric(15,2));"}, false);
    const ToolResult result = tool().run("check", other.path());
    QCOMPARE(result.exitCode, ExitNotOurs);
    QVERIFY2(result.err.contains("bukan database TARVEN"), qPrintable(result.err));
    QCOMPARE(other.scalar("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"),
             QString("1"));
}

void TestDbSetup::upgradeAddsTheTrailOnceAndTouchesNothingElse()
{
    TestDatabase db;
    breakDatabase(db, TrailDropped);
    // The snapshot is taken after the trail is removed and before upgrade, so any difference
    // afterwards comes from upgrade.
    const QString before = objectsOutsideTrail(db);

    const ToolResult first = tool().run("upgrade", db.path());
    QCOMPARE(first.exitCode, 0);
    for (const char *added : {"table JEJAK_PERUBAHAN", "index IDX_JEJAK_WAKTU", "procedure JEJAK_TULIS", "procedure JEJAK_CATAT",
                              "procedure JEJAK_PERISTIWA", "trigger EMPLOYEES_JEJAK", "trigger PUSKESMAS_JEJAK"})
        QVERIFY2(first.out.contains(added), qPrintable(first.out));
    // The generator it found is not made again.
    QVERIFY2(!first.out.contains("generator"), qPrintable(first.out));
    QVERIFY2(first.out.contains("lengkap"), qPrintable(first.out + first.err));
    // Equal snapshots show that upgrade altered no table, trigger or procedure outside the trail.
    QCOMPARE(objectsOutsideTrail(db), before);

    const ToolResult second = tool().run("upgrade", db.path());
    QCOMPARE(second.exitCode, 0);
    // On the second run everything is present, and the tool must report that nothing was added.
    QVERIFY2(second.out.contains("tidak ada yang ditambahkan"), qPrintable(second.out));

    // What it added records a change made with the module's session context.
    db.isql("select rdb$set_context('USER_SESSION', 'TARVEN_PEMAKAI', 'admin') from rdb$database;\n"
            "insert into m_poli (id_poli, poli) values (3, 'Gigi');\ncommit;\n");
    // The session variable is set first, as the module does. The new M_POLI_JEJAK trigger then
    // writes one trail row for each of the two columns given, with their new values.
    QCOMPARE(db.scalar("select cast(list(kolom || '=' || nilai_baru) as varchar(200)) from jejak_perubahan"),
             QString("ID_POLI=3,POLI=Gigi"));
}

void TestDbSetup::upgradeRefusesTrailOfAnotherShape()
{
    TestDatabase db;
    // The trail's table is made again with another shape: ID is integer, PEMAKAI is 20 wide, KUNCI
    // is absent, and there is an extra CATATAN column.
    breakDatabase(db, QString(TrailDropped) +
                          "^ create table jejak_perubahan (id integer not null, waktu timestamp not null, "
                          "pemakai varchar(20), catatan blob)");
    // Counts the trail triggers, which must still be 0 after the refused upgrade.
    const QString triggers = "select count(*) from rdb$triggers where trim(rdb$trigger_name) like '%_JEJAK'";
    const ToolResult result = tool().run("upgrade", db.path());
    QCOMPARE(result.exitCode, ExitOtherShape);
    QVERIFY2(result.err.contains("berbentuk lain") && result.err.contains("tidak ada yang diubah"), qPrintable(result.err));
    for (const char *difference : {"kolom ID: ID INTEGER NOT NULL (diharapkan ID BIGINT NOT NULL)",
                                   "kolom PEMAKAI: PEMAKAI VARCHAR(20) (diharapkan PEMAKAI VARCHAR(40))",
                                   "kolom KUNCI tidak ada", "kolom CATATAN tidak dikenal"})
        QVERIFY2(result.err.contains(difference), qPrintable(result.err));
    // WAKTU matches the expected shape, so it must not appear among the differences.
    QVERIFY2(!result.err.contains("kolom WAKTU"), qPrintable(result.err));
    // No trigger and no JEJAK_ procedure was made: upgrade refused before changing anything.
    QCOMPARE(db.scalar(triggers), QString("0"));
    QCOMPARE(db.scalar("select count(*) from rdb$procedures where rdb$procedure_name starting with 'JEJAK_'"), QString("0"));
    // check names the other shape as an optional gap.
    const ToolResult check = tool().run("check", db.path());
    // check treats the table of another shape as an optional gap, exit code 6, and names the first
    // difference.
    QCOMPARE(check.exitCode, ExitOptionalMissing);
    QVERIFY2(check.err.contains("tabel JEJAK_PERUBAHAN berbentuk lain: kolom ID"), qPrintable(check.err));
}

// A database from before the read indexes, whose administrator kept one of them under a name
// of their own and made another in the wrong direction: check notes the missing ones and
// passes; upgrade adds exactly those.
void TestDbSetup::upgradeAddsReadIndexesTheDatabaseLacks()
{
    TestDatabase db;
    // penjualan_per_hari covers the columns of IDX_JUAL_PERIODE, so that index counts as present.
    // sesi_mulai is ascending (type 0) where IDX_LOG_PEMAKAI_MULAI is expected to be descending,
    // so that index still counts as missing.
    breakDatabase(db, "drop index idx_jual_periode^ drop index idx_log_pemakai_mulai^ drop index idx_log_pemakai_pemakai^ "
                      "create index penjualan_per_hari on jual (tahun, bulan, tanggal)^ "
                      "create index sesi_mulai on log_pemakai (mulai)");
    // Lists each user index on the two tables with its direction, reading a null rdb$index_type as
    // 0: for example SESI_MULAI:0.
    const QString indexes = "select cast(list(x, ' ') as varchar(2000)) from (select trim(rdb$index_name) || ':' || "
                            "coalesce(rdb$index_type, 0) as x from rdb$indices where rdb$relation_name in "
                            "('JUAL', 'LOG_PEMAKAI') and rdb$index_name not starting with 'RDB$' order by 1)";

    const ToolResult check = tool().run("check", db.path());
    // Missing read indexes are only notes, so check still exits 0 and changes nothing, as the
    // index list that follows shows.
    QCOMPARE(check.exitCode, 0);
    QVERIFY2(check.out.contains("catatan: indeks IDX_LOG_PEMAKAI_MULAI tidak ada") &&
                 check.out.contains("catatan: indeks IDX_LOG_PEMAKAI_PEMAKAI tidak ada") &&
                 !check.out.contains("IDX_JUAL_PERIODE"),
             qPrintable(check.out));
    QCOMPARE(db.scalar(indexes), QString("PENJUALAN_PER_HARI:0 SESI_MULAI:0"));

    const ToolResult upgrade = tool().run("upgrade", db.path());
    QCOMPARE(upgrade.exitCode, 0);
    QVERIFY2(upgrade.out.contains("index IDX_LOG_PEMAKAI_MULAI") && upgrade.out.contains("index IDX_LOG_PEMAKAI_PEMAKAI") &&
                 !upgrade.out.contains("IDX_JUAL_PERIODE") && !upgrade.out.contains("catatan"),
             qPrintable(upgrade.out));
    // Upgrade adds the two missing indexes, MULAI descending, and leaves the administrator's own
    // two in place.
    QCOMPARE(db.scalar(indexes),
             QString("IDX_LOG_PEMAKAI_MULAI:1 IDX_LOG_PEMAKAI_PEMAKAI:0 PENJUALAN_PER_HARI:0 SESI_MULAI:0"));
}

void TestDbSetup::userWithoutCreateRightIsRefused()
{
    TestDatabase anyDb;
    const QString connect = QString("connect '%1';\n").arg(anyDb.connectionString());
    const QString withoutRight = runUserName("TARVEN_TANPA_HAK");
    // create or alter allows a name that already exists on the server; the guard below drops the
    // user whatever the test's outcome.
    DbSetupTool::isqlAsSysdba(connect + "create or alter user " + withoutRight + " password 'tanpahak';\ncommit;\n");
    auto dropUser = qScopeGuard([&] { dropServerUser(withoutRight, anyDb); });
    const QString path = DbSetupTool::freshDatabasePath();
    QProcessEnvironment env;
    env.insert("TARVEN_DB_PASSWORD", "tanpahak");
    // The user is named with --user, which stops run from adding the test user, and its password
    // replaces the default one in the environment.
    const ToolResult result = tool().run("create", path, {"--user", withoutRight}, env);
    QCOMPARE(result.exitCode, ExitRefused);
    QVERIFY2(result.err.contains("tidak berhak membuat database"), qPrintable(result.err));
    QVERIFY(!QFile::exists(path));
}

void TestDbSetup::refusedCredentialsAndUsage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Each row runs against the shared database with TARVEN_DB_PASSWORD set; in the row "no
    // password at all" it is set to an empty string.
    QTest::newRow("wrong password") << "check" << QStringList{} << "salah" << ExitRefused
                                    << "menolak nama pemakai";
    // The same password is also in the environment, so only the option on the command line is
    // refused.
    QTest::newRow("password on the command line")
        << "check" << QStringList{"--password", "tarven3"} << "tarven3" << ExitUsage << "tidak diterima di baris perintah";
    QTest::newRow("no password at all") << "check" << QStringList{} << "" << ExitUsage << "password tidak diberikan";
    QTest::newRow("port that is no number") << "check" << QStringList{"--port", "30x"} << "tarven3" << ExitUsage
                                            << "bukan nomor port";
    // Ł (U+0141) has no place in windows-1252, the database's character set, so the name is
    // refused before anything is made.
    QTest::newRow("first user outside windows-1252")
        << "create" << QStringList{"--first-user", QString::fromUtf8("\u0141ukasz")} << "tarven3" << ExitUsage
        << "di luar windows-1252";
    // A host that starts with a dash is refused as usage.
    QTest::newRow("host that reads as an option") << "check" << QStringList{"--host", "-z"} << "tarven3" << ExitUsage
                                                  << "bukan nama host";
    QTest::newRow("unknown command") << "repair" << QStringList{} << "tarven3" << ExitUsage << "perintah tidak dikenal";
}

void TestDbSetup::refusedCredentialsAndUsage()
{
    QFETCH(QString, command);
    QFETCH(QStringList, extra);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QProcessEnvironment env;
    env.insert("TARVEN_DB_PASSWORD", password);
    const ToolResult result = tool().run(command, shared_->path(), extra, env);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // The shared database still has its twelve months, so no row changed it.
    QCOMPARE(shared_->scalar("select count(*) from m_bulan"), QString("12"));
}

// An older trail on a database without the session log: upgrade adds and replaces the trail's
// parts, then ends with the one sentence that says so and why it still exits 6; afterwards a
// value longer than the old trail kept saves in a column that holds it.
void TestDbSetup::upgradeReplacesAnOlderTrailAndSaysSo()
{
    TestDatabase db;
    // Removing the last statement of TrailDropped keeps the table. OlderTrail then drops its
    // ALAMAT column and adds the old procedure and trigger. The session log is removed as in the
    // missing-part rows, and NIP is widened to 150 so that a 120-character value fits the table.
    breakDatabase(db, QString(TrailDropped).replace("^ drop table jejak_perubahan", "") + "^ " + OlderTrail +
                          "^ create or alter procedure proses_log_pemakai (ip_pemakai varchar(40)) returns (log_kode varchar(20)) "
                          "as begin log_kode = 'L1'; suspend; end^ "
                          "create or alter procedure proses_logout_pemakai (ip_login varchar(20)) as begin end^ "
                          "drop table log_pemakai^ alter table dokter alter nip type varchar(150)");
    const ToolResult check = tool().run("check", db.path());
    QCOMPARE(check.exitCode, ExitOptionalMissing);
    QVERIFY2(check.err.contains("trigger DOKTER_JEJAK versi lama") && check.err.contains("column JEJAK_PERUBAHAN.ALAMAT"),
             qPrintable(check.err));

    const ToolResult upgrade = tool().run("upgrade", db.path());
    // Upgrade still exits 6 because it does not add the missing session log; the exit is explained
    // in the tool's closing sentence.
    QCOMPARE(upgrade.exitCode, ExitOptionalMissing);
    for (const char *done : {"column JEJAK_PERUBAHAN.ALAMAT", "trigger DOKTER_JEJAK (versi lama, diganti)",
                             "trigger M_POLI_JEJAK", "procedure JEJAK_KOLOM (versi lama, dihapus)"})
        QVERIFY2(upgrade.out.contains(done), qPrintable(upgrade.out));
    QVERIFY2(upgrade.err.contains("upgrade mengubah 9 bagian") && !upgrade.err.contains("tidak ada yang diubah"),
             qPrintable(upgrade.err));
    QCOMPARE(upgrade.missingItems(), QStringList{"tabel LOG_PEMAKAI"});

    // 120 sevens: the table keeps all of them, while the trail's value column holds 100
    // characters. ALAMAT is filled now that the column is back.
    const QString nip = QString(120, '7');
    db.isql("select rdb$set_context('USER_SESSION', 'TARVEN_PEMAKAI', 'admin') from rdb$database;\n"
            "insert into dokter (nama, nip) values ('dr. Panjang', '" + nip + "');\ncommit;\n");
    QCOMPARE(db.scalar("select nip from dokter where nama = 'dr. Panjang'"), nip);
    QCOMPARE(db.scalar("select char_length(nilai_baru) || ' ' || iif(alamat is null, '-', 'alamat') from jejak_perubahan "
                       "where kolom = 'NIP'"),
             QString("100 alamat"));
    // A further upgrade finds nothing to add and says so exactly once.
    QCOMPARE(tool().run("upgrade", db.path()).out.count("tidak ada yang ditambahkan"), 1);
}

void TestDbSetup::checkNamesColumnsWiderThanTheTrail()
{
    TestDatabase db;
    // NIP becomes 150 wide, beyond the 100 characters the trail keeps. KOTA becomes 100, which the
    // trail still holds whole, so only NIP is noted.
    breakDatabase(db, "alter table dokter alter nip type varchar(150)^ alter table puskesmas alter kota type varchar(100)");
    const ToolResult check = tool().run("check", db.path());
    QCOMPARE(check.exitCode, 0);
    QVERIFY2(check.out.contains("catatan: kolom DOKTER.NIP memuat sampai 150 huruf, jejak perubahan menyimpan 100"),
             qPrintable(check.out));
    QVERIFY2(!check.out.contains("PUSKESMAS.KOTA"), qPrintable(check.out));
}

// The module's account given by create (it exists already: its password stays) and by grant
// run as SYSDBA (a new account with a password of quotes and spaces): it can make every
// change the module makes, and the server refuses it anything else on the trail or the
// tables' definitions. A second grant changes nothing.
void TestDbSetup::moduleAccountHoldsOnlyWhatTheModuleDoes()
{
    TestDatabase anyDb;
    const QString existing = runUserName("TARVEN_MODUL_ADA");
    const QString fresh = runUserName("TARVEN_MODUL_BARU");
    // The account exists before create with password lama-tetap, which the later statements still
    // use to sign in.
    DbSetupTool::isqlAsSysdba(QString("connect '%1';\ncreate or alter user %2 password 'lama-tetap';\ncommit;\n")
                                  .arg(anyDb.connectionString(), existing));
    auto dropUsers = qScopeGuard([&] {
        dropServerUser(existing, anyDb);
        dropServerUser(fresh, anyDb);
    });
    const QString path = DbSetupTool::freshDatabasePath();
    auto cleanup = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });
    // Standard input holds three lines: the database password, the first user's password, and a
    // password for the module account, which the tool leaves unused because the account already
    // exists.
    const ToolResult created = tool().run("create", path, {"--password-stdin", "--first-user", "admin", "--app-user", existing},
                                          {}, TestDatabase::password().toUtf8() + "\nrahasia\nbaru-tidak-dipakai\n");
    QVERIFY2(created.exitCode == 0, qPrintable(created.out + created.err));
    QVERIFY2(created.out.contains("password yang diberikan tidak dipakai"), qPrintable(created.out));

    QProcessEnvironment asSysdba;
    // The grant runs as SYSDBA, with the password read from the server's password file.
    asSysdba.insert("TARVEN_DB_PASSWORD", DbSetupTool::sysdbaPassword());
    const QString quoted = "it's \"a\" pass word";
    // The account is named in lower case here and unchanged below, so the second grant finds the
    // same user and has nothing to change.
    const ToolResult granted = tool().run("grant", path, {"--user", "SYSDBA", "--app-user", fresh.toLower()}, asSysdba,
                                          quoted.toUtf8() + "\n");
    QVERIFY2(granted.exitCode == 0, qPrintable(granted.out + granted.err));
    QVERIFY2(granted.out.contains("dibuat untuk modul"), qPrintable(granted.out));
    // This grant runs as the default test user, the database's owner, with nothing on standard
    // input.
    const ToolResult again = tool().run("grant", path, {"--app-user", fresh});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains("sudah sesuai; tidak ada yang diubah"), qPrintable(again.out));

    // Each account must get through the whole script, and then must fail every forbidden statement
    // on its own.
    for (const auto &[account, password] : {std::pair{existing, QString("lama-tetap")}, std::pair{fresh, quoted}}) {
        // Every change the module makes, and what it reads and runs.
        QString out;
        // The script also runs jejak_peristiwa with a KUNCI event, so after both accounts the
        // trail holds two such rows.
        QVERIFY2(DbSetupTool::isqlAs(account, password, path,
                                     "select rdb$set_context('USER_SESSION', 'TARVEN_PEMAKAI', 'admin') from rdb$database;\n"
                                     "insert into dokter (nama, nip) values ('dr. Modul', '1');\n"
                                     "update dokter set nip = '2' where nama = 'dr. Modul';\n"
                                     "delete from dokter where nama = 'dr. Modul';\n"
                                     "insert into m_poli (id_poli, poli) values (0, 'Gigi');\n"
                                     "update m_poli set poli = 'KIA';\ndelete from m_poli;\n"
                                     "insert into employees (nama, passwd, kasir) values ('kasir', 'k', 1);\n"
                                     "update employees set master = 1 where nama = 'kasir';\n"
                                     "delete from employees where nama = 'kasir';\n"
                                     "insert into puskesmas (id_puskesmas, nama) values (1, 'P');\n"
                                     "update puskesmas set kota = 'K';\ndelete from puskesmas;\n"
                                     "insert into mantain_fee (dipake, fee) values (1, 5);\n"
                                     "update mantain_fee set fee = 6;\ndelete from mantain_fee;\n"
                                     "select log_kode from proses_log_pemakai('admin');\n"
                                     "execute procedure proses_logout_pemakai('L000000001');\n"
                                     "select count(*) from log_pemakai;\nselect count(*) from jual;\n"
                                     "select * from rpt_rentangthbl('I', 'A', 2024, 1);\n"
                                     "select * from rpt_rentangtanggal('I', 'A', current_date, current_date);\n"
                                     "execute procedure jejak_peristiwa('KUNCI', 'admin');\n"
                                     "select count(*) from jejak_perubahan;\ncommit;\n",
                                     &out),
                 qPrintable(account + ": " + out));
        // Each refused by the server.
        for (const char *forbidden : {"delete from jejak_perubahan", "update jejak_perubahan set nilai_baru = 'palsu'",
                                      "insert into jejak_perubahan (id, waktu, tabel, kunci, aksi, kolom) "
                                      "values (-1, current_timestamp, 'X', 'X', 'X', 'X')",
                                      "execute procedure jejak_tulis('X', 'X', 'UBAH', 'X', null, 'palsu', 'admin')",
                                      "drop trigger dokter_jejak", "alter trigger dokter_jejak inactive",
                                      "drop table jejak_perubahan", "alter table dokter add catatan varchar(10)",
                                      "drop table dokter"})
            QVERIFY2(!DbSetupTool::isqlAs(account, password, path, QString(forbidden) + ";\ncommit;\n", &out),
                     qPrintable(account + " could: " + forbidden));
    }
    // Runs as the owner with a result that is ignored, before the counts are read.
    DbSetupTool::isqlAs(TestDatabase::user(), TestDatabase::password(), path, "commit;\n");
    QString trail;
    QVERIFY(DbSetupTool::isqlAs(TestDatabase::user(), TestDatabase::password(), path,
                                "set list on;\nselect count(*) as dikunci from jejak_perubahan where aksi = 'KUNCI';\n"
                                "select count(*) as palsu from jejak_perubahan where nilai_baru = 'palsu';\n",
                                &trail));
    // Two KUNCI rows, one per account, and no row with the value palsu, so none of the refused
    // writes reached the trail.
    QVERIFY2(trail.simplified().contains("DIKUNCI 2 PALSU 0"), qPrintable(trail));
}

void TestDbSetup::grantByAnotherThanTheOwnerIsRefused()
{
    TestDatabase anyDb;
    const QString other = runUserName("TARVEN_BUKAN_PEMILIK");
    DbSetupTool::isqlAsSysdba(QString("connect '%1';\ncreate or alter user %2 password 'lain';\ncommit;\n")
                                  .arg(anyDb.connectionString(), other));
    auto dropUser = qScopeGuard([&] { dropServerUser(other, anyDb); });
    QProcessEnvironment env;
    env.insert("TARVEN_DB_PASSWORD", "lain");
    // The other user is not the owner, so grant is refused, and the message names the owner in
    // upper case.
    const ToolResult result = tool().run("grant", anyDb.path(), {"--user", other, "--app-user", other + "_X"}, env);
    QCOMPARE(result.exitCode, ExitRefused);
    QVERIFY2(result.err.contains("milik " + TestDatabase::user().toUpper()) && result.err.contains("tidak ada yang diubah"),
             qPrintable(result.err));
}

// The module's rights on the rest; the trail's follow once upgrade has added it.
void TestDbSetup::grantOnDatabaseWithoutTrail()
{
    TestDatabase db;
    // The trail is removed first, so grant sets the module's rights on the remaining tables only
    // and says the trail is not there yet.
    breakDatabase(db, TrailDropped);
    const QString account = runUserName("TARVEN_TANPA_JEJAK");
    const ToolResult result = tool().run("grant", db.path(), {"--app-user", account});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("belum memuat jejak perubahan") && result.out.contains("diatur"), qPrintable(result.out));
    // Four privilege rows for the account on DOKTER show that the grant reached the tables outside
    // the trail.
    QCOMPARE(db.scalar(QString("select count(*) from rdb$user_privileges where rdb$user = '%1' "
                               "and rdb$relation_name = 'DOKTER'").arg(account)),
             QString("4"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDbSetup)
#include "tst_dbsetup.moc"
