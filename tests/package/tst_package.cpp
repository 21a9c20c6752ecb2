// The Debian package as an installer meets it on this machine: built by CPack, checked by
// lintian, installed with dpkg, the database made and the connection file written with
// the installed tools, the program started through /usr/bin/tarven under Xvfb, signed in
// and closed; installed again (the upgrade path), removed and purged. The installer's
// files in /opt/tarven outlive an upgrade and a removal; a purge takes them.

#include "DbSetupTool.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString InstallDir = "/opt/tarven";
const QString ConnectionFile = InstallDir + "/dodide.xmlx";
const QString IdentityFile = InstallDir + "/tarven-institusi.ini";

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &args, const QByteArray &input = {}, int timeoutMs = 300000,
        const QString &workingDir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {-1, program + " did not start"};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {-1, program + " did not end"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

bool packageInstalled()
{
    const Run status = run("dpkg-query", {"-W", "-f=${Status}", "tarven"});
    return status.exitCode == 0 && status.output.contains("install ok installed");
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installRunUpgradeRemove();

private:
    QTemporaryDir out_;
    QString deb_;
};

void TestPackage::initTestCase()
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("dpkg").isEmpty())
        QSKIP("installing a package needs dpkg and root");
    if (packageInstalled() || QFileInfo::exists(InstallDir))
        QSKIP("a tarven installation is on this machine; the test does not disturb it");

    const Run cpack = run("cpack", {"-G", "DEB", "-B", out_.path(), "--config",
                                    QString(TARVEN_BINARY_DIR) + "/CPackConfig.cmake"},
                          {}, 600000, TARVEN_BINARY_DIR);
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    deb_ = out_.filePath(QString("tarven_%1_amd64.deb").arg(TARVEN_VERSION));
    QVERIFY2(QFileInfo::exists(deb_), qPrintable(cpack.output));

    const Run lintian = run("lintian", {"--fail-on", "error", deb_});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    QVERIFY2(!lintian.output.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)),
             qPrintable(lintian.output));
}

void TestPackage::installRunUpgradeRemove()
{
    auto purge = qScopeGuard([] {
        if (packageInstalled() || QFileInfo::exists(InstallDir))
            run("dpkg", {"--purge", "tarven"});
    });
    const Run install = run("dpkg", {"-i", deb_});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    const QStringList programs{"tarven", "tarven-connfile", "tarven-dbsetup"};
    for (const QString &program : programs) {
        const QFileInfo link("/usr/bin/" + program);
        QVERIFY2(link.isSymLink() && link.symLinkTarget() == InstallDir + "/" + program, qPrintable(program));
        QVERIFY(QFileInfo::exists("/usr/share/man/man1/" + program + ".1.gz"));
    }
    QVERIFY(QFileInfo::exists("/usr/share/applications/tarven.desktop"));
    QVERIFY(QFileInfo::exists("/usr/share/icons/hicolor/48x48/apps/tarven.png"));

    // A database made by the installed tool, with a first user to sign in as.
    const QString path = DbSetupTool::freshDatabasePath();
    auto dropDb = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });
    const DbSetupTool installedTool("/usr/bin/tarven-dbsetup");
    const ToolResult created = installedTool.run("create", path, {"--password-stdin", "--first-user", "admin"}, {},
                                                 TestDatabase::password().toUtf8() + "\nrahasia\n");
    QVERIFY2(created.exitCode == 0, qPrintable(created.err));
    QVERIFY2(created.out.contains("/usr/share/tarven/schema.sql"), qPrintable(created.out));

    // The connection file and identity, written where the installed program looks.
    const Run connfile = run("/usr/bin/tarven-connfile",
                             {"--host", TestDatabase::host(), "--database", path, "--user", TestDatabase::user(),
                              "--password-stdin", "--institution", "Apotek Paket Uji", "--address",
                              "Jl. Instalasi No. 3", "--output-dir", InstallDir},
                             TestDatabase::password().toUtf8() + "\n");
    QVERIFY2(connfile.exitCode == 0, qPrintable(connfile.output));
    const QByteArray connection = contents(ConnectionFile);
    const QByteArray identity = contents(IdentityFile);
    QVERIFY(!connection.isEmpty() && !identity.isEmpty());

    {
        // Started through the link, the program must read the files beside the real
        // executable: signing in proves it reached the database named there.
        TestDatabase harnessDb({}, false);
        GuiHarness harness(harnessDb);
        QProcess program;
        program.setProcessEnvironment(harness.environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start("/usr/bin/tarven", {});
        QVERIFY(program.waitForStarted(10000));
        auto stop = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
        });
        const QString window = harness.signIn("admin", "rahasia");
        QVERIFY2(!window.isEmpty(), "the installed program did not sign in");
        harness.screenshot("package-installed-home.png");
        QVERIFY(harness.quitAndWait(window, &program));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", TestDatabase::user());
    env.insert("ISC_PASSWORD", TestDatabase::password());
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", "-b", TestDatabase::host() + ":" + path});
    isql.write("set list on;\nselect count(*) as sesi from log_pemakai where pemakai = 'admin' and selesai is not null;\n");
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(60000));
    QVERIFY2(QString::fromLatin1(isql.readAllStandardOutput()).simplified() == "SESI 1", "no session was recorded");

    // The installed tool names the one procedure a database lacks.
    TestDatabase incomplete({"sql:drop procedure rpt_rentangthbl;"});
    const ToolResult check = installedTool.run("check", incomplete.path());
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.missingItems(), QStringList{"prosedur RPT_RENTANGTHBL"});

    // Upgrade path: the same package again keeps the installer's files as they were.
    const Run again = run("dpkg", {"-i", deb_});
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QCOMPARE(contents(ConnectionFile), connection);
    QCOMPARE(contents(IdentityFile), identity);

    const Run remove = run("dpkg", {"-r", "tarven"});
    QVERIFY2(remove.exitCode == 0, qPrintable(remove.output));
    QVERIFY(!QFileInfo::exists("/usr/bin/tarven"));
    QVERIFY(!QFileInfo::exists(InstallDir + "/tarven"));
    QCOMPARE(contents(ConnectionFile), connection);
    QCOMPARE(contents(IdentityFile), identity);

    const Run purgeRun = run("dpkg", {"--purge", "tarven"});
    QVERIFY2(purgeRun.exitCode == 0, qPrintable(purgeRun.output));
    QVERIFY(!QFileInfo::exists(ConnectionFile));
    QVERIFY(!QFileInfo::exists(IdentityFile));
    QVERIFY(!QFileInfo::exists(InstallDir));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
