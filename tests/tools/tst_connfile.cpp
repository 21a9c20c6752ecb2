// The installer's connection-file tool as an installer runs it: it never writes a password
// it did not get, never makes a folder it was not given, writes a file only the right
// accounts may read (the package's group when root writes it), never writes through a
// link planted where the file goes, and two runs at once leave one whole file.

#include "ConnfileRun.h"
#include "SystemAccounts.h"
#include "InstallationIdentity.h"
#include "kunciu.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FileName = QStringLiteral("dodide.xmlx");
const QString IdentityFileName = QString::fromLatin1(InstallationIdentity::fileName);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

struct stat statusOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw std::runtime_error("cannot stat " + path.toStdString());
    return status;
}

int modeOf(const QString &path) { return int(statusOf(path).st_mode & 07777); }

QString passwordIn(const QString &folder)
{
    TForm1_kunci kunci(folder);
    kunci.FormCreate();
    return kunci.dbpasswd();
}

QString hostIn(const QString &folder)
{
    TForm1_kunci kunci(folder);
    kunci.FormCreate();
    return kunci.dbhost();
}

// Nothing but the connection file: no temporary file left beside it.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

} // namespace

class TestConnfile : public QObject {
    Q_OBJECT

private slots:
    void noPasswordOnStandardInputChangesNothing_data();
    void noPasswordOnStandardInputChangesNothing();
    void missingFolderIsNotMade();
    void rootGivesTheFileToThePackageGroup_data();
    void rootGivesTheFileToThePackageGroup();
    void ordinaryAccountKeepsItsCopyToItself();
    void whatWasThereIsReplacedNotWrittenThrough_data();
    void whatWasThereIsReplacedNotWrittenThrough();
    void runsAtOnceLeaveOneWholeFile();

private:
    QTemporaryDir root_;
    int folders_ = 0;
    QString freshFolder();
};

QString TestConnfile::freshFolder()
{
    const QString folder = root_.filePath(QString::number(++folders_));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make " + folder.toStdString());
    return folder;
}

// A pipe that ends before a line, or no standard input at all, is no password: the tool
// says so and the file already there stays byte for byte and mode for mode as it was.
void TestConnfile::noPasswordOnStandardInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << false << "masukan standar kosong";
    QTest::newRow("closed") << QByteArray() << true << "masukan standar tertutup";
    // A file piped in by mistake: refused at the bound, not read to its end.
    QTest::newRow("a line of megabytes") << QByteArray(8 << 20, 'x') + "\n" << false
                                         << "lebih panjang dari 4096 byte";
}

void TestConnfile::noPasswordOnStandardInputChangesNothing()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, closed);
    QFETCH(QString, message);
    const QString folder = freshFolder();
    const QString path = folder + "/" + FileName;
    QCOMPARE(runConnfile(connfileArguments(folder) << "--password-stdin", "lama\n").exitCode, 0);
    const QByteArray before = readAll(path);
    const int modeBefore = modeOf(path);
    const auto closeStdin = [] { ::close(STDIN_FILENO); };

    const ConnfileRun run = runConnfile(connfileArguments(folder, "srv2") << "--password-stdin", input,
                                        closed ? std::function<void()>(closeStdin) : std::function<void()>());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message) && run.err.contains("tidak ada yang ditulis"), qPrintable(run.err));
    QCOMPARE(readAll(path), before);
    QCOMPARE(modeOf(path), modeBefore);
    QCOMPARE(filesIn(folder), QStringList{FileName});
}

void TestConnfile::missingFolderIsNotMade()
{
    const QString folder = root_.filePath("not-made");
    const ConnfileRun run = runConnfile(connfileArguments(folder) << "--password-stdin", "rahasia\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("folder " + folder + " tidak ada"), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(folder));
}

// Root writes the file for every account of the machine: without --group the package's
// group may read it; --group names another.
void TestConnfile::rootGivesTheFileToThePackageGroup_data()
{
    QTest::addColumn<QString>("askedGroup");
    QTest::addColumn<QString>("expectedGroup");
    QTest::newRow("the package's group") << "" << "tarven";
    QTest::newRow("another group named") << "tarven-uji" << "tarven-uji";
}

void TestConnfile::rootGivesTheFileToThePackageGroup()
{
    QFETCH(QString, askedGroup);
    QFETCH(QString, expectedGroup);
    if (::geteuid() != 0)
        QSKIP("only root may give a file to a group it is not in");
    const TemporaryGroup packageGroup("tarven");
    const TemporaryGroup otherGroup("tarven-uji");
    const QString folder = freshFolder();
    QStringList arguments = connfileArguments(folder) << "--password-stdin";
    if (!askedGroup.isEmpty())
        arguments << "--group" << askedGroup;

    const ConnfileRun run = runConnfile(arguments, "r4hasia\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString path = folder + "/" + FileName;
    QCOMPARE(modeOf(path), 0640);
    QCOMPARE(statusOf(path).st_uid, uid_t(0));
    QCOMPARE(statusOf(path).st_gid, groupId(expectedGroup));
    QVERIFY2(run.out.contains(QString("dapat dibaca grup %1 (mode 0640)").arg(expectedGroup)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QString("adduser <akun> %1").arg(expectedGroup)), qPrintable(run.out));
    QCOMPARE(passwordIn(folder), QStringLiteral("r4hasia"));
}

// An account's own copy stays its own, even where the package's group exists.
void TestConnfile::ordinaryAccountKeepsItsCopyToItself()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the tool as another account");
    const TemporaryGroup packageGroup("tarven");
    const Account nobody = Account::named("nobody");
    const QString folder = freshFolder();
    QVERIFY(::chmod(QFile::encodeName(root_.path()).constData(), 0711) == 0); // for nobody to reach it
    QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody.uid, nobody.gid) == 0);

    const ConnfileRun run = runConnfile(connfileArguments(folder) << "--password-stdin", "milikku\n",
                                        [nobody] { nobody.become(); });
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString path = folder + "/" + FileName;
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(statusOf(path).st_uid, nobody.uid);
    QCOMPARE(statusOf(path).st_gid, nobody.gid);
    QVERIFY2(run.out.contains("hanya dapat dibaca pemiliknya (mode 0600)"), qPrintable(run.out));
}

// Whatever stands where a file goes (the connection file or the identity file) is replaced
// by a new file of the writer's, with the safe mode; a link is never followed, and the
// installer is told what was there.
void TestConnfile::whatWasThereIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    for (const QString &file : {FileName, IdentityFileName}) {
        QTest::addRow("%s, symbolic link", qPrintable(file)) << file << "link" << "tadinya tautan simbolik";
        QTest::addRow("%s, group may change it", qPrintable(file))
            << file << "group-writable" << "tadinya dapat diubah akun lain (mode 0660)";
        QTest::addRow("%s, another account's", qPrintable(file)) << file << "foreign" << "tadinya milik akun nobody";
    }
}

void TestConnfile::whatWasThereIsReplacedNotWrittenThrough()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, note);
    const QString folder = freshFolder();
    const QString path = folder + "/" + file;
    const QString elsewhere = root_.filePath(QString("elsewhere-%1").arg(folders_));
    const QByteArray old = "<Configuration><dbhost>lama</dbhost></Configuration>";
    if (kind == "link") {
        writeAll(elsewhere, old);
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        writeAll(path, old);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), kind == "group-writable" ? 0660 : 0644) == 0);
    }
    if (kind == "foreign") {
        if (::geteuid() != 0)
            QSKIP("needs root to give a file to another account");
        const Account nobody = Account::named("nobody");
        QVERIFY(::chown(QFile::encodeName(path).constData(), nobody.uid, nobody.gid) == 0);
    }

    const ConnfileRun run = runConnfile(connfileArguments(folder) << "--group" << groupName(::getegid())
                                                                  << "--institution" << "Apotek Sehat"
                                                                  << "--address" << "Jl. Melati 1"
                                                                  << "--password-stdin",
                                        "baru\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(path + " " + note), qPrintable(run.out));
    const struct stat status = statusOf(path);
    QVERIFY(S_ISREG(status.st_mode));
    QCOMPARE(int(status.st_mode & 07777), file == FileName ? 0640 : 0644);
    QCOMPARE(status.st_uid, ::geteuid());
    QCOMPARE(passwordIn(folder), QStringLiteral("baru"));
    QCOMPARE(InstallationIdentity::read(folder).name, QStringLiteral("Apotek Sehat"));
    if (kind == "link")
        QCOMPARE(readAll(elsewhere), old);
    QCOMPARE(filesIn(folder), QStringList({FileName, IdentityFileName}));
}

// Two installers at once: each writes its own temporary file and renames it into place, so
// the file afterwards is exactly what one of them wrote.
void TestConnfile::runsAtOnceLeaveOneWholeFile()
{
    const QStringList hosts{"srv-satu", "srv-dua"};
    QList<QByteArray> alone;
    for (const QString &host : hosts) {
        const QString folder = freshFolder();
        QCOMPARE(runConnfile(connfileArguments(folder, host) << "--password-stdin", "bersama\n").exitCode, 0);
        alone << readAll(folder + "/" + FileName);
    }
    const QString folder = freshFolder();
    for (int round = 0; round < 8; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString &host : hosts) {
            runs.push_back(std::make_unique<QProcess>());
            startConnfile(*runs.back(), connfileArguments(folder, host) << "--password-env" << "TARVEN_UJI_PW");
        }
        for (auto &run : runs) {
            const ConnfileRun result = finishConnfile(*run);
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        }
        const QByteArray after = readAll(folder + "/" + FileName);
        QVERIFY2(alone.contains(after), after.constData());
        QVERIFY(hosts.contains(hostIn(folder)));
        QCOMPARE(filesIn(folder), QStringList{FileName});
    }
}

int main(int argc, char *argv[])
{
    qputenv("TARVEN_UJI_PW", "bersama");
    QCoreApplication app(argc, argv);
    TestConnfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connfile.moc"
