/*
 * Sets up a test database, runs the TARVEN_CONNFILE tool once to write a connection file into a
 * temporary folder, and builds one configured TForm1_kunci that both tests share. The first test
 * gives two DataHolders their settings from it. It then checks that applying the settings again to
 * a connected holder drops that holder's connection and its uncommitted insert, and leaves the
 * other holder connected. The second test drives TForm111's q0 and ibsp00 and reads the
 * session-log row back through TestDatabase's own connection after db1 is closed.
 */
#include "DataHolder.h"
#include "kunciu.h"
#include "zqu111.h"

#include "TestDatabase.h"
#include "fb/Query.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Holders configured from a connection file the installer's tool wrote for a database of
// this test's own.
class TestConfigDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void applyingSettingsClosesAndRollsBack();
    void sessionLogOutlastsTheConnection();

private:
    std::unique_ptr<TestDatabase> database_;
    // Member rather than local so the folder lives through every test; it holds both the tool's
    // output and the data directory set in initTestCase.
    QTemporaryDir folder_;
    std::unique_ptr<TForm1_kunci> kunci_;
};

void TestConfigDatabase::initTestCase()
{
    QVERIFY(folder_.isValid());
    // Set before TestDatabase is built and the tool is started, so both they and the child process
    // see a data directory inside the temporary folder.
    qputenv("XDG_DATA_HOME", folder_.filePath("data").toLocal8Bit());
    database_ = std::make_unique<TestDatabase>();
    QProcess tool;
    tool.start(QStringLiteral(TARVEN_CONNFILE),
               {"--host", TestDatabase::host(), "--database", database_->path(), "--user",
                TestDatabase::user(), "--password-stdin", "--output-dir", folder_.path()});
    // The password goes through standard input, matching the --password-stdin flag, so it does not
    // appear among the tool's arguments.
    tool.write(TestDatabase::password().toUtf8() + "\n");
    // Closing the channel ends the tool's input; without it the tool could keep waiting for more
    // and the 30-second wait below would fail.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    kunci_ = std::make_unique<TForm1_kunci>(folder_.path());
    // Both tests rely on kunci_ having been through FormCreate before they pass it on.
    kunci_->FormCreate();
}

void TestConfigDatabase::applyingSettingsClosesAndRollsBack()
{
    DataHolder holder;
    DataHolder other;
    // Both holders take the same settings, but each keeps its own db1.
    ApplyConnectionSettings(holder.db1, *kunci_);
    ApplyConnectionSettings(other.db1, *kunci_);

    fb::Query insert(holder.db1, holder.transaksi2);
    insert.setSql("insert into dokter (nama, nip, jabatan) values (:nama, '1', 'umum')");
    insert.setParam("nama", "dr. Uncommitted");
    insert.execute(); // connects on use
    QVERIFY(holder.db1.isConnected());

    // The second holder is connected first, so the assertion after the settings are applied again
    // shows that only the first holder's connection was dropped.
    fb::Query count(other.db1, other.transaksi1);
    count.setSql("select count(*) from dokter");
    count.execute();
    QVERIFY(other.db1.isConnected());

    // Applied while transaksi2 still holds the uncommitted insert; the count read through
    // TestDatabase's separate connection must then be 0, so the insert was rolled back rather than
    // committed.
    ApplyConnectionSettings(holder.db1, *kunci_);
    QVERIFY(!holder.db1.isConnected());
    QVERIFY(other.db1.isConnected()); // another holder's connection is its own
    QCOMPARE(database_->scalar("select count(*) from dokter where nama = 'dr. Uncommitted'"),
             QStringLiteral("0"));

    // Configured, not connected: the next use connects again.
    count.close();
    // A fresh query on the same holder proves the settings survive the disconnect and the next use
    // connects again.
    fb::Query again(holder.db1, holder.transaksi1);
    again.setSql("select count(*) from dokter");
    again.execute();
    QVERIFY(holder.db1.isConnected());
}

void TestConfigDatabase::sessionLogOutlastsTheConnection()
{
    TForm111 form(*kunci_, folder_.path());
    form.FormCreate();
    // FormCreate alone is expected not to open the connection.
    QVERIFY(!form.db1.isConnected());

    form.q0.setParam("ip_pemakai", "Budi");
    form.q0.execute();
    const QString code = form.q0.fieldText("log_kode");
    QVERIFY(!code.isEmpty());
    // Closing db1 before reading through TestDatabase shows that the log row is committed and does
    // not depend on the form's open connection.
    form.db1.close();
    QCOMPARE(database_->scalar("select pemakai from log_pemakai where log_kode = '" + code + "'"),
             QStringLiteral("Budi"));

    form.ibsp00.setParam("ip_login", code);
    // ibsp00 receives the code that q0 returned; afterwards exactly one row with that code must
    // have selesai filled.
    form.ibsp00.execute();
    form.db1.close();
    QCOMPARE(database_->scalar("select count(*) from log_pemakai where log_kode = '" + code
                               + "' and selesai is not null"),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestConfigDatabase)
#include "tst_config_database.moc"
