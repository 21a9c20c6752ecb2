// The Debian package as an installer meets it on this machine: built by CPack, checked by
// lintian, installed with dpkg (which makes the group tarven), the database made and the
// connection file written with the installed tools as root, then the program started from
// the menu entry's Exec by an ordinary account of the pharmacy, in the group, under Xvfb:
// signed in and closed. An account outside the group is told why it cannot start. Installed
// again (the upgrade path), removed and purged: the installer's files and the group outlive
// an upgrade and a removal; a purge takes the files, and the group once no account is in it.

#include "DbSetupTool.h"
#include "GuiHarness.h"
#include "TestAccount.h"
#include "TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString InstallDir = "/opt/tarven";
const QString ConnectionFile = InstallDir + "/dodide.xmlx";
const QString IdentityFile = InstallDir + "/tarven-institusi.ini";
const QString MenuEntry = "/usr/share/applications/tarven.desktop";
const QString Group = "tarven";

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

// The group as /etc/group has it: its id and member list, or nothing.
struct GroupEntry {
    gid_t gid = 0;
    QStringList members;
    bool operator==(const GroupEntry &) const = default;
};

std::optional<GroupEntry> tarvenGroup()
{
    const group *entry = getgrnam(qPrintable(Group));
    if (!entry)
        return std::nullopt;
    GroupEntry found{entry->gr_gid, {}};
    for (char **member = entry->gr_mem; *member; ++member)
        found.members.append(QString::fromLocal8Bit(*member));
    return found;
}

// Owner, group and mode of a file, to compare across an upgrade.
struct Ownership {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    bool operator==(const Ownership &) const = default;
};

Ownership ownershipOf(const QString &path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {~uid_t(0), ~gid_t(0), 0};
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Kills the program when a failed check returns while it still runs.
auto killedOnReturn(QProcess &program)
{
    return qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
}

// The command line the menu entry's Exec gives, without field codes (%f, %U, ...).
QString menuExec()
{
    const QString entry = QString::fromUtf8(contents(MenuEntry));
    const QRegularExpression exec("^Exec=(.*)$", QRegularExpression::MultilineOption);
    QString command = exec.match(entry).captured(1);
    command.remove(QRegularExpression("\\s*%[a-zA-Z]"));
    return command.trimmed();
}

int sessionsEnded(const QString &database, const QString &user)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", TestDatabase::user());
    env.insert("ISC_PASSWORD", TestDatabase::password());
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", "-b", TestDatabase::host() + ":" + database});
    isql.write(QString("set list on;\nselect count(*) as sesi from log_pemakai where pemakai = '%1' and selesai "
                       "is not null;\n")
                   .arg(user)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000))
        return -1;
    const QString out = QString::fromLatin1(isql.readAllStandardOutput()).simplified();
    return out.startsWith("SESI ") ? out.mid(5).toInt() : -1;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installRunUpgradeRemove();

private:
    void install();
    QString checkMenuEntry();
    void writeConnectionFile(const QString &database);
    void launcherListsEntry(const GuiHarness &harness);
    void memberSignsIn(const GuiHarness &harness, const QString &program, const TestAccount &member);
    void outsiderIsTold(const GuiHarness &harness, const QString &program);
    void upgradeAndRemoveKeep(const QByteArray &connection, const QByteArray &identity);

    QTemporaryDir out_;
    QString deb_;
};

void TestPackage::initTestCase()
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("dpkg").isEmpty())
        QSKIP("installing a package needs dpkg and root");
    if (packageInstalled() || QFileInfo::exists(InstallDir))
        QSKIP("a tarven installation is on this machine; the test does not disturb it");
    if (tarvenGroup())
        QSKIP("a group tarven is on this machine; the test does not disturb it");

    const Run cpack = run("cpack", {"-G", "DEB", "-B", out_.path(), "--config",
                                    QString(TARVEN_BINARY_DIR) + "/CPackConfig.cmake"},
                          {}, 600000, TARVEN_BINARY_DIR);
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    deb_ = out_.filePath(QString("tarven_%1_amd64.deb").arg(TARVEN_VERSION));
    QVERIFY2(QFileInfo::exists(deb_), qPrintable(cpack.output));

    // No error and no warning: the maintainer scripts' addgroup/delgroup need adduser
    // among the dependencies, for one.
    const Run lintian = run("lintian", {"--fail-on", "error,warning", deb_});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    QVERIFY2(!lintian.output.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
             qPrintable(lintian.output));
}

void TestPackage::install()
{
    const Run install = run("dpkg", {"-i", deb_});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    const auto group = tarvenGroup();
    QVERIFY2(group, "the package made no group tarven");
    QVERIFY2(group->gid < 1000, "tarven is not a system group");
}

// The entry passes desktop-file-validate, and its Exec is the program the accounts start.
QString TestPackage::checkMenuEntry()
{
    const Run validate = run("desktop-file-validate", {MenuEntry});
    if (validate.exitCode != 0 || validate.output.contains("error:") || validate.output.contains("warning:")) {
        QTest::qFail(qPrintable("desktop-file-validate: " + validate.output), __FILE__, __LINE__);
        return {};
    }
    return QStandardPaths::findExecutable(menuExec(), TestAccount::path());
}

// As the README tells the installer: as root, into /opt/tarven. The file is then root's and
// readable by the group the package made, and the tool says so.
void TestPackage::writeConnectionFile(const QString &database)
{
    const Run connfile = run("/usr/bin/tarven-connfile",
                             {"--host", TestDatabase::host(), "--database", database, "--user", TestDatabase::user(),
                              "--password-stdin", "--institution", "Apotek Paket Uji", "--address",
                              "Jl. Instalasi No. 3", "--output-dir", InstallDir},
                             TestDatabase::password().toUtf8() + "\n");
    QVERIFY2(connfile.exitCode == 0, qPrintable(connfile.output));
    QVERIFY2(connfile.output.contains("grup tarven"), qPrintable(connfile.output));
    const Ownership expected{0, tarvenGroup()->gid, 0640};
    QVERIFY2(ownershipOf(ConnectionFile) == expected,
             qPrintable(QString("mode %1").arg(ownershipOf(ConnectionFile).mode, 0, 8)));
    QVERIFY(!contents(IdentityFile).isEmpty());
}

// The installed entry as a desktop's launcher lists it, with its icon: rofi's application
// list on the test's display, narrowed to the program, pictured for the README, then closed.
void TestPackage::launcherListsEntry(const GuiHarness &harness)
{
    QVERIFY2(!QStandardPaths::findExecutable("rofi").isEmpty(), "rofi is missing (scripts/setup.sh installs it)");
    QProcess rofi;
    rofi.setProcessChannelMode(QProcess::MergedChannels);
    // rofi ends at once on a locale the system has not generated (the program's id_ID).
    QProcessEnvironment environment = harness.environment();
    environment.insert("LANG", "C.UTF-8");
    rofi.setProcessEnvironment(environment);
    rofi.start("rofi", {"-show", "drun", "-show-icons", "-filter", "tarven"});
    QVERIFY(rofi.waitForStarted(10000));
    const auto stop = killedOnReturn(rofi);
    const QString list = harness.waitForWindow("^rofi");
    QVERIFY2(!list.isEmpty(), qPrintable("rofi showed no list: " + rofi.readAll()));
    harness.screenshot("package-menu-entry.png");
    rofi.terminate();
    QVERIFY(rofi.waitForFinished(10000));
}

// Started through the link, the program must read the files beside the real executable:
// signing in proves it reached the database named there, with the rights of the account.
void TestPackage::memberSignsIn(const GuiHarness &harness, const QString &program, const TestAccount &member)
{
    QProcess tarven;
    tarven.setProcessChannelMode(QProcess::ForwardedChannels);
    member.start(tarven, program, harness.environment());
    QVERIFY(tarven.waitForStarted(10000));
    const auto stop = killedOnReturn(tarven);
    const QString window = harness.signIn("admin", "rahasia");
    QVERIFY2(!window.isEmpty(), "the installed program did not sign in for an account of the group");
    harness.screenshot("package-member-home.png");
    QVERIFY(harness.quitAndWait(window, &tarven));
    QCOMPARE(tarven.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarven.exitCode(), 0);
}

// An account outside the group: a box saying which file it may not read and what the
// administrator does, the same text on standard error, exit code 1.
void TestPackage::outsiderIsTold(const GuiHarness &harness, const QString &program)
{
    const TestAccount outsider("tarvenuji-luar", {});
    QVERIFY2(outsider.error().isEmpty(), qPrintable(outsider.error()));
    QProcess tarven;
    outsider.start(tarven, program, harness.environment());
    QVERIFY(tarven.waitForStarted(10000));
    const auto stop = killedOnReturn(tarven);
    const QString box = harness.waitForWindow("^TARVEN$");
    QVERIFY2(!box.isEmpty(), qPrintable("no message box; standard error: " + tarven.readAllStandardError()));
    harness.screenshot("package-outsider-refused.png");
    harness.key(box, "Return");
    QVERIFY(tarven.waitForFinished(15000));
    QCOMPARE(tarven.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarven.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tarven.readAllStandardError());
    QVERIFY2(said.contains(ConnectionFile), qPrintable(said));
    QVERIFY2(said.contains(QRegularExpression("tidak boleh dibaca oleh akun\\W*" + outsider.name())), qPrintable(said));
}

// Upgrade path: the same package again keeps the installer's files as they were, with
// their owner and mode, and the group with its members; a removal keeps them too.
void TestPackage::upgradeAndRemoveKeep(const QByteArray &connection, const QByteArray &identity)
{
    const Ownership ownership = ownershipOf(ConnectionFile);
    const auto group = tarvenGroup();
    const Run again = run("dpkg", {"-i", deb_});
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QCOMPARE(contents(ConnectionFile), connection);
    QCOMPARE(contents(IdentityFile), identity);
    QVERIFY(ownershipOf(ConnectionFile) == ownership);
    QVERIFY(tarvenGroup() == group);

    const Run remove = run("dpkg", {"-r", "tarven"});
    QVERIFY2(remove.exitCode == 0, qPrintable(remove.output));
    QVERIFY(!QFileInfo::exists("/usr/bin/tarven"));
    QVERIFY(!QFileInfo::exists(InstallDir + "/tarven"));
    QCOMPARE(contents(ConnectionFile), connection);
    QCOMPARE(contents(IdentityFile), identity);
    QVERIFY(ownershipOf(ConnectionFile) == ownership);
    QVERIFY(tarvenGroup() == group);
}

#define RETURN_IF_FAILED()                                                                                             \
    do {                                                                                                               \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

void TestPackage::installRunUpgradeRemove()
{
    // The group is the test's own (initTestCase skips when one exists): it goes at the end
    // whatever happened, after the accounts in it.
    auto dropGroup = qScopeGuard([] {
        if (tarvenGroup())
            run("groupdel", {Group});
    });
    auto purge = qScopeGuard([] {
        if (packageInstalled() || QFileInfo::exists(InstallDir))
            run("dpkg", {"--purge", "tarven"});
    });
    install();
    RETURN_IF_FAILED();
    const QStringList programs{"tarven", "tarven-connfile", "tarven-dbsetup"};
    for (const QString &program : programs) {
        const QFileInfo link("/usr/bin/" + program);
        QVERIFY2(link.isSymLink() && link.symLinkTarget() == InstallDir + "/" + program, qPrintable(program));
        QVERIFY(QFileInfo::exists("/usr/share/man/man1/" + program + ".1.gz"));
    }
    QVERIFY(QFileInfo::exists("/usr/share/icons/hicolor/48x48/apps/tarven.png"));
    const QString program = checkMenuEntry();
    RETURN_IF_FAILED();
    QCOMPARE(program, QString("/usr/bin/tarven"));

    // A database made by the installed tool, with a first user to sign in as.
    const QString path = DbSetupTool::freshDatabasePath();
    auto dropDb = qScopeGuard([&] { DbSetupTool::dropDatabase(path); });
    const DbSetupTool installedTool("/usr/bin/tarven-dbsetup");
    const ToolResult created = installedTool.run("create", path, {"--password-stdin", "--first-user", "admin"}, {},
                                                 TestDatabase::password().toUtf8() + "\nrahasia\n");
    QVERIFY2(created.exitCode == 0, qPrintable(created.err));
    QVERIFY2(created.out.contains("/usr/share/tarven/schema.sql"), qPrintable(created.out));

    writeConnectionFile(path);
    RETURN_IF_FAILED();
    const QByteArray connection = contents(ConnectionFile);
    const QByteArray identity = contents(IdentityFile);

    // The pharmacy's account, added as the README says (the test makes it in the group).
    auto member = std::make_unique<TestAccount>("tarvenuji-anggota", QStringList{Group});
    QVERIFY2(member->error().isEmpty(), qPrintable(member->error()));
    {
        // The harness's Xvfb runs without an authority file, so every local account may
        // use its display.
        TestDatabase harnessDb({}, false);
        GuiHarness harness(harnessDb);
        launcherListsEntry(harness);
        RETURN_IF_FAILED();
        memberSignsIn(harness, program, *member);
        RETURN_IF_FAILED();
        outsiderIsTold(harness, program);
        RETURN_IF_FAILED();
    }
    QCOMPARE(sessionsEnded(path, "admin"), 1);

    // The installed tool names the one procedure a database lacks.
    TestDatabase incomplete({"sql:drop procedure rpt_rentangthbl;"});
    const ToolResult check = installedTool.run("check", incomplete.path());
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.missingItems(), QStringList{"prosedur RPT_RENTANGTHBL"});

    upgradeAndRemoveKeep(connection, identity);
    RETURN_IF_FAILED();

    // A purge forgets the installation; the group stays while an account is in it.
    const Run purgeRun = run("dpkg", {"--purge", "tarven"});
    QVERIFY2(purgeRun.exitCode == 0, qPrintable(purgeRun.output));
    QVERIFY(!QFileInfo::exists(ConnectionFile));
    QVERIFY(!QFileInfo::exists(IdentityFile));
    QVERIFY(!QFileInfo::exists(InstallDir));
    QVERIFY2(tarvenGroup() && tarvenGroup()->members == QStringList{member->name()}, "the group went with a member");
    QVERIFY2(purgeRun.output.contains("group tarven kept"), qPrintable(purgeRun.output));

    // Once the account is gone, installing keeps the group as it is and a purge removes it.
    const gid_t gid = tarvenGroup()->gid;
    member.reset();
    install();
    RETURN_IF_FAILED();
    QCOMPARE(tarvenGroup()->gid, gid);
    const Run emptyPurge = run("dpkg", {"--purge", "tarven"});
    QVERIFY2(emptyPurge.exitCode == 0, qPrintable(emptyPurge.output));
    QVERIFY2(!tarvenGroup(), "the empty group outlived the purge");
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
