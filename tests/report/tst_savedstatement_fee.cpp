// A fee statement saved from the preview keeps the figures it was prepared with: the
// sales changed in the database afterwards show in a fresh statement, never in the saved
// one, which is opened without reading the database.

#include "FeeViewTest.h"

#include <report/PdfExport.h>

namespace {

// Joins every placed text of every page, in order, one per line, so one substring check can span
// pages.
QString textsOf(const QList<report::ReportPage> &pages)
{
    QStringList texts;
    for (const report::ReportPage &page : pages)
        for (const report::PlacedText &text : page.texts)
            texts << text.text;
    return texts.join('\n');
}

} // namespace

class SavedFeeStatementTest : public FeeViewTest {
    Q_OBJECT

private slots:
    // Saves the March statement from the first preview, then changes the database: sale C1's fee
    // becomes 2,000,000 and a new March sale N1 of 777,000 is added. A second preview prepares the
    // fresh figures, then opens the saved file with the database closed.
    void aSavedStatementKeepsTheFiguresItWasPreparedWith()
    {
        FeeFixture f;
        QTemporaryDir dir;
        const QString file = dir.filePath("maret-2024.tarvenlap");
        const FeePeriod march{"Apotek Uji", "Jl. Uji No. 2", 2024, 3};
        Form1_frx->openPeriod(march);
        QString savedTexts;
        whilePreviewIsOpen([&](report::ReportPreview *preview) {
            QTRY_VERIFY(!preview->isPreparing());
            QString error;
            // On failure, the error text becomes the check's message.
            QVERIFY2(preview->saveStatementTo(file, &error), qPrintable(error));
            savedTexts = textsOf(preview->pages());
        });
        Form1_frx->showFeeReport();
        QVERIFY2(savedTexts.contains("1,234,567"), qPrintable(savedTexts));

        f.shell.db.isql("update jual set fee_rawat = 2000000 where jual_kode = 'C1';\n"
                        "insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) "
                        "values ('N1', '2024-03-20', 2024, 3, 777000);\ncommit;");
        Form1_frx->openPeriod(march);
        QString freshTexts;
        bool connectedAfterOpening = true;
        whilePreviewIsOpen([&](report::ReportPreview *preview) {
            QTRY_VERIFY(!preview->isPreparing());
            freshTexts = textsOf(preview->pages());
            // Closing the connection first shows that opening the statement reads nothing from the
            // database.
            Form1_frx->db1.close();
            QVERIFY(preview->openStatementFrom(file));
            connectedAfterOpening = Form1_frx->db1.isConnected();
            // Exports what the preview shows after opening, which is the saved statement.
            QVERIFY(report::writePdf(preview->pages(), dir.filePath("reopened.pdf")));
        });
        Form1_frx->showFeeReport();
        QVERIFY2(freshTexts.contains("2,000,000") && freshTexts.contains("777,000"), qPrintable(freshTexts));
        QVERIFY(!connectedAfterOpening); // nothing of the database was read for it

        const QString reopened = pdfPagesText(dir.filePath("reopened.pdf")).join('\n');
        // \s and \s+ match whatever spacing the PDF text extraction gives between a row's count
        // and its amount, and between "Total" and its figures.
        QVERIFY2(reopened.contains(QRegularExpression("\\s1\\s+1,234,567")), qPrintable(reopened));
        QVERIFY2(reopened.contains(QRegularExpression("Total\\s+4\\s+1,238,768")), qPrintable(reopened));
        QVERIFY(!reopened.contains("2,000,000") && !reopened.contains("777,000"));
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }
};

QTEST_MAIN(SavedFeeStatementTest)
#include "tst_savedstatement_fee.moc"
