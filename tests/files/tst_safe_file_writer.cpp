#include "files/SafeFileWriter.h"
#include "SmallDisk.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

// The message of the write's failure; empty when it did not fail.
QString failureOf(const QString &path, const QByteArray &bytes)
{
    try {
        files::writeFileSafely(path, bytes);
    } catch (const files::SafeWriteError &e) {
        return e.message();
    }
    return {};
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestSafeFileWriter : public QObject {
    Q_OBJECT

private slots:
    // A new file gets the umask's mode, a replaced file of ours keeps its own; nothing but
    // the target is left in the folder.
    void writesAndReplacesKeepingTheMode()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath("baru.csv");
        const QString kept = dir.filePath("lama.csv");
        writePlain(kept, "lama");
        QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);

        files::writeFileSafely(fresh, "isi baru");
        files::writeFileSafely(kept, "isi pengganti");

        QCOMPARE(readAll(fresh), QByteArray("isi baru"));
        QCOMPARE(readAll(kept), QByteArray("isi pengganti"));
        const mode_t mask = ::umask(022);
        ::umask(mask);
        QCOMPARE(modeOf(fresh) & 0777, 0666 & ~mask);
        QCOMPARE(modeOf(kept) & 0777, mode_t(0640));
        QCOMPARE(entriesOf(dir.path()), QStringList({"baru.csv", "lama.csv"}));
    }

    // A symbolic link at the target's name is replaced by the file; the file it pointed to,
    // which may be anything the writer may write, is untouched.
    void replacesAPlantedLinkWithoutWritingThroughIt()
    {
        QTemporaryDir dir;
        const QString victim = dir.filePath("passwd-lain");
        const QString target = dir.filePath("laporan.pdf");
        writePlain(victim, "milik orang lain");
        QVERIFY(QFile::link(victim, target));

        files::SafeFileWriter(target).withMode(0600).write("laporan");

        QVERIFY(S_ISREG(modeOf(target)));
        QCOMPARE(modeOf(target) & 0777, mode_t(0600));
        QCOMPARE(readAll(target), QByteArray("laporan"));
        QCOMPARE(readAll(victim), QByteArray("milik orang lain"));
    }

    // On a full disk the old file keeps its bytes (or no file appears), no temporary file is
    // left, and the one message names the file, the reason and what became of the old file.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("over an existing file") << true;
        QTest::newRow("under a new name") << false;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, existing);
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        const QString target = disk.filePath("laporan.csv");
        if (existing)
            writePlain(target, "baris lama\n");
        QVERIFY(disk.fill());

        const QString message = failureOf(target, QByteArray(20000, 'x'));

        QVERIFY2(message.startsWith("Berkas " + target + " tidak dapat disimpan karena ruang disk penuh"),
                 qPrintable(message));
        QVERIFY2(message.contains(existing ? "berkas yang lama tetap utuh" : "tidak ada berkas yang dibuat"),
                 qPrintable(message));
        QCOMPARE(message.count('\n'), 1); // the system's text on the line below
        QCOMPARE(disk.entries(), existing ? QStringList{"laporan.csv"} : QStringList{});
        if (existing)
            QCOMPARE(readAll(target), QByteArray("baris lama\n"));
    }

    // A failure before anything is written says why in words a clerk reads.
    void refusalsAreExplained()
    {
        SmallDisk readOnly(SmallDisk::ReadOnly);
        SKIP_UNLESS_MOUNTED(readOnly);
        QVERIFY2(failureOf(readOnly.filePath("a.pdf"), "x").contains("hanya dapat dibaca"),
                 qPrintable(failureOf(readOnly.filePath("a.pdf"), "x")));

        QTemporaryDir dir;
        QVERIFY(failureOf(dir.filePath("hilang/a.pdf"), "x").contains("foldernya tidak ada"));
        QVERIFY(QDir(dir.path()).mkdir("folder.pdf"));
        QVERIFY(failureOf(dir.filePath("folder.pdf"), "x").contains("adalah sebuah folder"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"folder.pdf"});
    }

    // The temporary name stays within the folder's name limit for the longest target name.
    void longestNameIsWritten()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QString(255, 'n'));
        files::writeFileSafely(target, "isi");
        QCOMPARE(readAll(target), QByteArray("isi"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safe_file_writer.moc"
