// The fee view's CSV exports against a real server: the grid's rows (Ctrl+E) and the
// statement from its preview, with the statement's total line, in the id_ID format.
#include "FeeFixture.h"

#include "CsvReader.h"
#include "Instances.h"
#include "feerawatu.h"
#include "frxu.h"

#include "report/ReportPreview.h"
#include "widgets/GridExport.h"

#include <QApplication>
#include <stdexcept>
#include <QComboBox>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// March 2024 of the fixture's sales: three days, one of them with no fee at all. A day's
// fee is the server's sum rounded to whole rupiah, as the grid and the statement show it
// (4,200.5 → 4,201).
const QList<QStringList> March2024 = {{"TANGGAL", "JML", "NILAI_FEE"},
                                      {"2024-03-02", "2", "4201"},
                                      {"2024-03-05", "1", ""},
                                      {"2024-03-10", "1", "1234567"}};

struct SaveTo {
    QTemporaryDir dir;
    QString path = dir.filePath("fee.csv");
    QString suggested;
    SaveTo()
    {
        widgets::setSaveFileAsker([this](QWidget *, const QString &s) {
            suggested = s;
            return path;
        });
    }
    ~SaveTo() { widgets::setSaveFileAsker({}); }
    CsvRead read() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? readCsv(file.readAll(), ';') : CsvRead{};
    }
};

TForm1_feeRawat *showMarch2024(FeeFixture &f)
{
    TForm1_feeRawat *view = f.showView();
    view->JvComboBox1->setCurrentIndex(2);
    view->JvSpinEdit1->setValue(2024);
    if (!QTest::qWaitFor([view] { return !view->isReadingPeriod(); }, 20000))
        throw std::runtime_error("March 2024 was not read");
    return view;
}

} // namespace

class FeeExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void theGridsRows()
    {
        FeeFixture f;
        TForm1_feeRawat *view = showMarch2024(f);
        SaveTo out;
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        view->grid1->setFocus();
        QTest::keyClick(view->grid1, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(QFileInfo(out.suggested).fileName().startsWith("fee-rawat-2024-03-"));
        const CsvRead read = out.read();
        QVERIFY(read.hadByteOrderMark);
        QCOMPARE(read.lines, March2024);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // The file's name comes from the period shown, so a heading procedure that does not
    // return the month's number exports all the same.
    void theStatementFromItsPreview_data()
    {
        QTest::addColumn<QStringList>("procedureSql");
        QTest::newRow("our procedure") << QStringList{};
        QTest::newRow("heading without BULAN")
            << QStringList{"sql:set term ^;\n"
                           "alter procedure rpt_rentangthbl (\n"
                           "  ip_institusi varchar(100), ip_alamat varchar(200), ip_tahun integer, ip_bulan integer)\n"
                           "returns (institusi varchar(100), alamat varchar(200), bulan_teks varchar(20), tahun integer)\n"
                           "as begin\n"
                           "  institusi = ip_institusi; alamat = ip_alamat; tahun = ip_tahun;\n"
                           "  bulan_teks = ''; select bulan_teks from m_bulan where bulan = :ip_bulan into :bulan_teks;\n"
                           "  suspend;\n"
                           "end^\n"
                           "set term ;^\n"
                           "commit;\n"};
    }

    void theStatementFromItsPreview()
    {
        QFETCH(QStringList, procedureSql);
        FeeFixture f(procedureSql);
        TForm1_feeRawat *view = showMarch2024(f);
        SaveTo out;
        bool clicked = false;
        QTimer poll; // the preview opens once the printed month's read has come
        connect(&poll, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            poll.stop();
            auto *button = preview->findChild<QToolButton *>("csvButton");
            if (button) {
                QCOMPARE(button->text(), QString("Ekspor ke CSV\u2026"));
                button->click();
                clicked = true;
            }
            preview->reject();
        });
        poll.start(5);
        view->btn_cetak->click();
        QTRY_VERIFY(clicked);
        QCOMPARE(QFileInfo(out.suggested).fileName(),
                 "tagihan-fee-rawat-2024-03-" + QDate::currentDate().toString("yyyyMMdd") + ".csv");
        QList<QStringList> expected = March2024;
        expected << QStringList{"Total", "4", "1238768"}; // the sum of the rows as printed
        QCOMPARE(out.read().lines, expected);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }
};

QTEST_MAIN(FeeExportTest)
#include "tst_fee_export.moc"
