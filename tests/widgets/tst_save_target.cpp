// Where a save may write: a table of chosen paths (an existing file named without its
// extension, names with quotes, a directory, a FIFO, a device, /proc, a folder that is
// gone) checked before anything is opened, and the dialog's answer as the export sees it.
#include "files/SaveFileDialog.h"
#include "files/SaveTarget.h"
#include "guard/Guard.h"
#include "widgets/GridExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class SaveTargetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(writeFile(dir_.filePath("laporan.csv"), "lama"));
        QVERIFY(QDir(dir_.path()).mkdir("folder.csv"));
        QVERIFY(::mkfifo(QFile::encodeName(dir_.filePath("antrian.csv")).constData(), 0600) == 0);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reasonHolds");
        const QString d = dir_.path();
        QTest::newRow("new name") << d + "/baru.csv" << true << "";
        QTest::newRow("existing file, suffix added by the dialog")
            << files::withDefaultSuffix(d + "/laporan", "csv") << true << "";
        QTest::newRow("quotes around the name") << d + "/\"laporan\".csv" << false << "tanda petik";
        QTest::newRow("quote inside the name") << d + "/lap\"oran.csv" << false << "tanda petik";
        QTest::newRow("directory") << d + "/folder.csv" << false << "folder";
        QTest::newRow("FIFO") << d + "/antrian.csv" << false << "bukan berkas biasa";
        QTest::newRow("device") << "/dev/null" << false << "folder sistem";
        QTest::newRow("new name under /proc") << "/proc/fee.pdf" << false << "folder sistem";
        QTest::newRow("existing entry under /proc") << "/proc/self/status" << false << "folder sistem";
        QTest::newRow("folder gone") << d + "/hilang/baru.csv" << false << "tidak ada";
        QTest::newRow("empty") << "" << false << "kosong";
    }

    void targets()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QFETCH(QString, reasonHolds);
        const QString refusal = files::saveTargetRefusal(path);
        QCOMPARE(refusal.isEmpty(), allowed);
        QVERIFY2(refusal.contains(reasonHolds), qPrintable(refusal));
    }

    // The export writes where the dialog's answer points, the suffix added as the dialog
    // adds it; a refused answer is reported and neither the FIFO nor any file is touched.
    void exportWritesOnlyWhatWasAllowed()
    {
        QStringList reported;
        guard::setErrorSink([&](const QString &message) { reported << message; });
        const widgets::ExportTable table{{"NAMA"}, {{QVariant("Andi")}}};
        QString answer = dir_.filePath("ekspor");
        files::setSaveFileAsker([&](QWidget *, const QString &) { return answer; });

        QVERIFY(widgets::exportToCsv(nullptr, table, "dokter"));
        QVERIFY(QFile::exists(dir_.filePath("ekspor.csv")));
        QVERIFY(!QFile::exists(dir_.filePath("ekspor")));

        answer = dir_.filePath("antrian"); // the FIFO once ".csv" is added
        QVERIFY(!widgets::exportToCsv(nullptr, table, "dokter"));
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains("bukan berkas biasa"));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(dir_.filePath("antrian.csv")).constData(), &info) == 0);
        QVERIFY(S_ISFIFO(info.st_mode));

        files::setSaveFileAsker({});
        guard::setErrorSink({});
    }

private:
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QTemporaryDir dir_;
};

QTEST_MAIN(SaveTargetTest)
#include "tst_save_target.moc"
