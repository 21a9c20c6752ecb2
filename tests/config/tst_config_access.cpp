// Who may read the connection file: what the program tells an account that may not, and
// what it warns about.
#include "ConnectionFileAccess.h"
#include "ConnectionFileDenial.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

Q_DECLARE_METATYPE(ConnectionFileDenial)

namespace {

ConnectionFileDenial installed(const QString &group, unsigned mode)
{
    ConnectionFileDenial denial;
    denial.path = QStringLiteral("/opt/tarven/dodide.xmlx");
    denial.account = QStringLiteral("budi");
    denial.owner = QStringLiteral("root");
    denial.group = group;
    denial.mode = mode;
    denial.groupIsRoot = group == QLatin1String("root");
    return denial;
}

ConnectionFileDenial withSharedGroup(ConnectionFileDenial denial)
{
    denial.sharedGroup = QStringLiteral("tarven");
    return denial;
}

ConnectionFileDenial member(ConnectionFileDenial denial, bool inThisSession)
{
    denial.accountInGroup = true;
    denial.sessionHasGroup = inThisSession;
    return denial;
}

} // namespace

class ConfigAccessTest : public QObject {
    Q_OBJECT

private slots:
    void messageSaysWhoMayReadAndWhatToDo_data()
    {
        QTest::addColumn<ConnectionFileDenial>("denial");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("neverSays");

        QTest::newRow("owner only, no shared group")
            << installed("root", 0600)
            << QStringList{"hanya pemiliknya", "root:root dengan mode 0600", "tarven-connfile --group <grup>",
                           "adduser budi <grup>"}
            << QStringList{"adduser budi root"};
        QTest::newRow("owner only, the package's group exists")
            << withSharedGroup(installed("root", 0600))
            << QStringList{"tarven-connfile --group tarven --output-dir /opt/tarven", "adduser budi tarven",
                           "keluar dari desktop lalu masuk lagi"}
            << QStringList{"adduser budi root"};
        QTest::newRow("group may read, account not in it")
            << withSharedGroup(installed("tarven", 0640))
            << QStringList{"bukan anggota grup itu", "adduser budi tarven, lalu akun budi keluar dari desktop",
                           "atau tulis berkas itu lagi untuk grup lain", "tarven-connfile --group <grup>"}
            << QStringList{"--group tarven"};
        QTest::newRow("in the group since this session began")
            << member(installed("tarven", 0640), false)
            << QStringList{"sudah anggota grup tarven", "akun budi keluar dari desktop lalu masuk lagi",
                           "tidak perlu diubah"}
            << QStringList{"adduser", "tarven-connfile"};
        QTest::newRow("in the group, but the file is 0600")
            << withSharedGroup(member(installed("apotek", 0600), true))
            << QStringList{"hanya pemiliknya", "tarven-connfile --group apotek"}
            << QStringList{"adduser"};
        QTest::newRow("root's group may read")
            << withSharedGroup(installed("root", 0640))
            << QStringList{"tarven-connfile --group tarven", "adduser budi tarven"}
            << QStringList{"adduser budi root"};
        QTest::newRow("no permission at all, account in the group")
            << member(installed("tarven", 0000), true)
            << QStringList{"mode 0000: hanya root", "tarven-connfile --group tarven"}
            << QStringList{"adduser"};
        ConnectionFileDenial closed = installed("root", 0);
        closed.folderClosed = true;
        QTest::newRow("folder closed") << closed << QStringList{"chmod 755 /opt/tarven"}
                                       << QStringList{"adduser", "dengan mode"};
    }

    void messageSaysWhoMayReadAndWhatToDo()
    {
        QFETCH(ConnectionFileDenial, denial);
        QFETCH(QStringList, says);
        QFETCH(QStringList, neverSays);
        const QString message = unreadableConnectionFileMessage(denial);
        // Which file and whom it refuses: always, in these words (the installers' documents
        // and the package test look for them).
        QVERIFY2(message.startsWith("Berkas koneksi /opt/tarven/dodide.xmlx tidak boleh dibaca oleh akun budi"),
                 qPrintable(message));
        for (const QString &part : says)
            QVERIFY2(message.contains(part), qPrintable(part + " missing in:\n" + message));
        for (const QString &part : neverSays)
            QVERIFY2(!message.contains(part), qPrintable(part + " wrongly in:\n" + message));
    }

    // Only a refused read is explained here: a file that can be read, or is missing, goes on
    // to the reader as before. (The refusal itself is seen by an ordinary account only; the
    // program's test under another account covers it.)
    void onlyARefusedReadIsADenial()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("dodide.xmlx");
        QVERIFY(!connectionFileDenial(path)); // missing
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<Configuration/>");
        file.close();
        QVERIFY(!connectionFileDenial(path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        const auto denial = connectionFileDenial(path);
        if (::geteuid() == 0) {
            QVERIFY(!denial); // root reads every file
            return;
        }
        QVERIFY(denial);
        QCOMPARE(denial->path, path);
        QCOMPARE(denial->mode, 0u);
        QVERIFY(!denial->account.isEmpty());
    }

    // A link an administrator put in the file's place is followed: what counts, for reading
    // and for the warning about who else may read it, is the file it leads to.
    void aLinkInTheFilesPlaceIsFollowed()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("elsewhere.xmlx");
        const QString link = dir.filePath("dodide.xmlx");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<Configuration/>");
        file.close();
        QVERIFY(QFile::link(target, link));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!connectionFileDenial(link));
        QCOMPARE(connectionFileExposure(link), QString()); // not the link's own 0777
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadOther));
        QVERIFY(connectionFileExposure(link).contains("every account"));
    }
};

QTEST_GUILESS_MAIN(ConfigAccessTest)
#include "tst_config_access.moc"
