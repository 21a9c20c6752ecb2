// The fee view's reads run off the window's thread: what the clerk does while one runs.
// Each change below is made with no event handled in between, so the read it starts is still
// running (or not yet delivered) when the next step comes.
#include "FeeViewTest.h"

#include "TcpProxy.h"

#include <QAction>
#include <QLabel>

namespace {

// Attachments on the test database other than the asking one's.
int otherAttachments(const FeeFixture &f)
{
    return f.shell.db
        .scalar("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                "and mon$remote_protocol is not null")
        .toInt();
}

// What the server lists, for a failure message.
QString attachmentsSeen(const FeeFixture &f)
{
    return f.shell.db.isql("select mon$attachment_id, mon$remote_process, mon$remote_address, mon$state "
                           "from mon$attachments where mon$attachment_id <> current_connection;");
}

// The test server's port behind the proxy that stands between the program and the server.
constexpr quint16 serverPort = 3050;


void exportGrid(TForm1_feeRawat &view)
{
    view.grid1->findChild<QAction *>("actionEksporCsv")->trigger();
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
        // The attachment kept for the next read; a superseded read's own may still be going.
        QTRY_VERIFY2(otherAttachments(f) == 1, qPrintable(attachmentsSeen(f)));
        ReloadLog log;
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(view->isReadingPeriod());
        f.deleteView();
        QTRY_COMPARE(otherAttachments(f), 0);
        QVERIFY(log.periods.isEmpty());
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // While the rows of a newly chosen month are held on their way, the grid shows none of
    // the month the boxes left (and an export of them is refused); once they come, they show.
    void theGridShowsNoLeftMonthWhileTheNewOneIsRead()
    {
        TcpProxy proxy("127.0.0.1", serverPort);
        FeeFixture f({}, {proxy.databaseHost(), {}});
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        QCOMPARE(view->grid1->model()->rowCount(), 3);
        proxy.hold();
        view->JvComboBox1->setCurrentIndex(3); // April
        QCOMPARE(view->grid1->model()->rowCount(), 0);
        QCOMPARE(view->lblStatus->text(), QString("Memuat \u2026"));
        exportGrid(*view);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains("ekspor dibatalkan"), qPrintable(f.errors[0]));
        QTRY_VERIFY(proxy.heldBytesTowardServer() > 0);
        proxy.release();
        QVERIFY(readsCame(*view));
        QCOMPARE(gridText(*view->grid1).size(), 1);
        QCOMPARE(view->lblStatus->text(), QString());
    }

    // A print whose rows are held while the month is changed prints the month changed to:
    // the rows of the month left are never printed.
    void aHeldPrintOfALeftMonthIsNeverPrinted()
    {
        TcpProxy proxy("127.0.0.1", serverPort);
        FeeFixture f({}, {proxy.databaseHost(), {}});
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        QStringList printed;
        whilePreviewIsOpen([&](report::ReportPreview *) { printed << Form1_frx->frxReport1_feeRawat.documentName(); });
        proxy.hold();
        view->btn_cetak->click();
        QTRY_VERIFY(proxy.heldBytesTowardServer() > 0);
        view->JvComboBox1->setCurrentIndex(3); // April, while March's rows for the print are held
        proxy.release();
        QVERIFY(readsCame(*view));
        QTRY_COMPARE(printed, QStringList{"Fee Rawat April 2024"});
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // A reload that fails leaves the grid empty (never the month left under the new month's
    // name), and the next change reads again; a typed month that is no month shows no rows.
    void aFailedReloadEmptiesTheGridAndTheNextChangeReads()
    {
        TcpProxy proxy("127.0.0.1", serverPort);
        FeeFixture f({}, {proxy.databaseHost(), {}});
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        proxy.cut();
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(readsCame(*view));
        QCOMPARE(view->grid1->model()->rowCount(), 0);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].startsWith("Server database"), qPrintable(f.errors[0])); // explained in Indonesian
        proxy.mend();
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(readsCame(*view));
        QCOMPARE(view->grid1->model()->rowCount(), 3);
        view->JvComboBox1->setEditText("Maretan");
        QVERIFY(!view->isReadingPeriod());
        QCOMPARE(view->grid1->model()->rowCount(), 0);
        QCOMPARE(f.errors.size(), 1);
    }

    // Leaving the view while the link to the server has gone silent does not wait for it:
    // the detach of the attachment its reads kept is still held in the proxy when the view
    // has gone, and reaches the server once the link answers again.
    void leavingOverASilentLinkDoesNotWait()
    {
        TcpProxy proxy("127.0.0.1", serverPort);
        FeeFixture f({}, {proxy.databaseHost(), {}});
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        dataLaporan->db1.close(); // the month list's connection, closed as the close button does
        // The attachment kept for the next read; a superseded read's own may still be going.
        QTRY_VERIFY2(otherAttachments(f) == 1, qPrintable(attachmentsSeen(f)));
        proxy.hold();
        f.deleteView();
        QTRY_VERIFY(proxy.heldBytesTowardServer() > 0); // the detach, sent after the view went
        QCOMPARE(otherAttachments(f), 1);
        proxy.release();
        QTRY_COMPARE(otherAttachments(f), 0);
    }

    // A connection file without the password (or with a wrong one): each holder asks once,
    // the grid's reads included, and what was typed serves the rest of the session.
    void theLoginPromptSettlesTheGridsReads_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password in the file") << "";
        QTest::newRow("a wrong password in the file") << "salah";
    }

    void theLoginPromptSettlesTheGridsReads()
    {
        QFETCH(QString, password);
        CountingLoginPrompt prompt;
        FeeFixture f({}, {{}, password});
        TForm1_feeRawat *view = f.showView();
        QVERIFY2(prompt.calls == 2, qPrintable(f.errors.join('\n'))); // the month list's holder and the report holder
        showMarch2024(*view);
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(readsCame(*view));
        QCOMPARE(gridText(*view->grid1).size(), 1);
        QCOMPARE(prompt.calls, 2);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // A cancelled prompt is the read's failure (the grid empty, the reason told), and the
    // next change asks again.
    void aCancelledPromptFailsTheReadAndTheNextChangeAsks()
    {
        CountingLoginPrompt prompt;
        FeeFixture f({}, {{}, QString()});
        TForm1_feeRawat *view = f.showView(); // the month list is answered
        QCOMPARE(prompt.calls, 2);
        Form1_frx->db1.setPassword(QString());
        prompt.accept = false;
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(readsCame(*view));
        QCOMPARE(prompt.calls, 3);
        QCOMPARE(view->grid1->model()->rowCount(), 0);
        QVERIFY2(f.errors.size() == 1 && f.errors[0].contains("Login database dibatalkan"),
                 qPrintable(f.errors.join('\n')));
        prompt.accept = true;
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(readsCame(*view));
        QCOMPARE(prompt.calls, 4);
    }
};

QTEST_MAIN(FeeReadsTest)
#include "tst_fee_reads.moc"
