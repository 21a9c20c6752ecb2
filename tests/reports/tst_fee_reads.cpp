// The fee view's reads run off the window's thread: what the clerk does while one runs.
// Each change below is made with no event handled in between, so the read it starts is still
// running (or not yet delivered) when the next step comes.
#include "FeeViewTest.h"

namespace {

// Attachments on the test database other than the asking one's.
int otherAttachments(const FeeFixture &f)
{
    return f.shell.db
        .scalar("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                "and mon$remote_protocol is not null")
        .toInt();
}

} // namespace

class FeeReadsTest : public FeeViewTest {
    Q_OBJECT

private slots:
    // The statement is of the month the boxes show when its read comes: a print asked for
    // while a change's read runs, or followed by a change, prints that month.
    void printWaitsForTheShownMonth_data()
    {
        QTest::addColumn<int>("monthBeforePrint");
        QTest::addColumn<int>("monthAfterPrint"); // 0: none
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("rows");
        QTest::newRow("print during a change's read") << 4 << 0 << "Fee Rawat April 2024" << 1;
        QTest::newRow("a change after the print") << 0 << 3 << "Fee Rawat Maret 2024" << 3;
    }

    void printWaitsForTheShownMonth()
    {
        QFETCH(int, monthBeforePrint);
        QFETCH(int, monthAfterPrint);
        QFETCH(QString, printed);
        QFETCH(int, rows);
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->JvSpinEdit1->setValue(2024);
        view->JvComboBox1->setCurrentIndex(0); // January: no sales
        QVERIFY(readsCame(*view));
        QString documentName;
        int rowsPrinted = -1;
        whilePreviewIsOpen([&](report::ReportPreview *) {
            documentName = Form1_frx->frxReport1_feeRawat.documentName();
            rowsPrinted = Form1_frx->qfeerawat->rowCount();
        });
        if (monthBeforePrint)
            view->JvComboBox1->setCurrentIndex(monthBeforePrint - 1);
        view->btn_cetak->click();
        if (monthAfterPrint)
            view->JvComboBox1->setCurrentIndex(monthAfterPrint - 1);
        QVERIFY(view->isReadingPeriod());
        QVERIFY(readsCame(*view));
        QCOMPARE(documentName, printed);
        QCOMPARE(rowsPrinted, rows);
        QCOMPARE(view->grid1->model()->rowCount(), rows);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // Fifty changes of the month in a row: each supersedes the one before, and only the last
    // is shown; the grid never shows a month the boxes have left.
    void manyChangesShowOnlyTheLast()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->JvSpinEdit1->setValue(2024);
        QVERIFY(readsCame(*view));
        ReloadLog log;
        for (int change = 0; change < 50; ++change)
            view->JvComboBox1->setCurrentIndex(change % 12);
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(readsCame(*view));
        QCOMPARE(log.periods, QStringList{"2024/3"});
        QCOMPARE(view->grid1->model()->rowCount(), 3);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // A view closed while its reads run gets none of their rows, and leaves no attachment
    // of its reads behind on the server (the one its last read kept included).
    void closingTheViewDuringItsReadsLeavesNothing()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->JvSpinEdit1->setValue(2024);
        QVERIFY(readsCame(*view));
        dataLaporan->db1.close(); // the month list's connection, closed as the close button does
        QCOMPARE(otherAttachments(f), 1); // the attachment kept for the next read
        ReloadLog log;
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(view->isReadingPeriod());
        f.deleteView();
        QTRY_COMPARE(otherAttachments(f), 0);
        QVERIFY(log.periods.isEmpty());
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }
};

QTEST_MAIN(FeeReadsTest)
#include "tst_fee_reads.moc"
