// The fee view's printed statement: prepared anew for each print, its rows, total, heading
// and closing instruction, and faults met while preparing it.
#include "FeeViewTest.h"

class FeeStatementTest : public FeeViewTest {
    Q_OBJECT

private slots:
    void printingPreparesAnewAndReloadsAfterThePreview()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        for (int print = 0; print < 2; ++print) {
            int pagesShown = -1;
            whilePreviewIsOpen([&](report::ReportPreview *preview) {
                QVERIFY(preview->isModal());
                QTRY_VERIFY(!preview->isPreparing());
                pagesShown = int(preview->pages().size());
                // A sale committed while the preview is open shows once it is closed.
                f.shell.db.isql(QString("insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) "
                                        "values ('N1', '2024-03-2%1', 2024, 3, 1); commit;").arg(print));
            });
            QVERIFY(printAndWait(*view));
            QCOMPARE(pagesShown, 1);
            QCOMPARE(Form1_frx->frxReport1_feeRawat.preparedPages().size(), 1); // the earlier print's dropped
            QCOMPARE(view->grid1->model()->rowCount(), 4 + print);
        }
        QVERIFY(view->siap);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // Faults met while preparing the statement are listed once, by the preview, and not a
    // second time after it has been closed.
    void statementFaultsAreListedOnce()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        Form1_frx->frxReport1_feeRawat.layout().bands[2].texts[1].text = "[frxDB_feeRawat.\"JUMLAH\"]";
        int boxes = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->objectName() == "reportErrorBox") {
                ++boxes;
                box->accept();
            }
        });
        answer.start(5);
        whilePreviewIsOpen([&](report::ReportPreview *preview) {
            QTRY_VERIFY(!preview->isPreparing());
            QTRY_COMPARE(boxes, 1);
        });
        QVERIFY(printAndWait(*view));
        QTest::qWait(50);
        QCOMPARE(boxes, 1);
    }

    // Without a month list no month can be chosen: printing says so and reads nothing.
    void withoutAMonthListNothingIsPrinted()
    {
        FeeFixture f({"sql:drop procedure rpt_rentangthbl; drop table m_bulan; commit;"});
        TForm1_feeRawat *view = f.showView();
        QVERIFY(!view->siap);
        QCOMPARE(view->JvComboBox1->count(), 0);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains("M_BULAN", Qt::CaseInsensitive), qPrintable(f.errors.first()));
        view->btn_cetak->click();
        QCOMPARE(f.errors.size(), 2);
        QVERIFY2(f.errors.last().contains("Bulan belum dipilih"), qPrintable(f.errors.last()));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void statementPdfFromTheDatabase()
    {
        FeeFixture f;
        QTemporaryDir dir;
        Form1_frx->openPeriod({"Apotek Uji", "Jl. Uji No. 2", 2024, 3});
        const QString path = dir.filePath("maret.pdf");
        const auto result = Form1_frx->renderFeeReportToPdf(path);
        QVERIFY2(result.written && result.errors.isEmpty(), qPrintable(result.errors.join('\n')));
        const QStringList pages = pdfPagesText(path);
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        for (const QString &expected : {QString("Apotek Uji"), QString("Jl. Uji No. 2"), QString("Fee Rawat Aplikasi"),
                                        QString("Periode Penjualan : Maret - 2024"), QString("Hal : 1")})
            QVERIFY2(page.contains(expected), qPrintable(expected + " missing in:\n" + page));
        QVERIFY(page.contains(QRegularExpression("Total\\s+4\\s+1,238,768")));
        QVERIFY(page.contains(QRegularExpression("\\s2\\s+4,201")));
        QVERIFY(page.contains(QRegularExpression("\\s1\\s+1,234,567")));
        QVERIFY(page.indexOf(shortDate(2024, 3, 2)) < page.indexOf(shortDate(2024, 3, 5)));
        QVERIFY(page.indexOf(shortDate(2024, 3, 5)) < page.indexOf(shortDate(2024, 3, 10)));

        // A picture of the printed page for the README, kept in build/artifacts.
        const QString artifacts = QCoreApplication::applicationDirPath() + "/../../artifacts";
        QVERIFY(QDir().mkpath(artifacts));
        QFile::remove(artifacts + "/fee-statement.pdf");
        QVERIFY(QFile::copy(path, artifacts + "/fee-statement.pdf"));
        QCOMPARE(QProcess::execute("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile",
                                                artifacts + "/fee-statement.pdf", artifacts + "/fee-statement-1"}),
                 0);
    }

    // Days whose fees end in .5 after the server's exact sum: each row is rounded once, to
    // whole rupiah, and the printed total is the sum of the printed rows (a total added up
    // in doubles from the unrounded days came to 99,999,999,996 under rows of 12,500,000,000).
    void printedRowsAndTotalAgree()
    {
        QString sales = "sql:";
        for (int day = 1; day <= 8; ++day)
            for (const char *kode : {"'X'", "'Y'"})
                sales += QString("insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) "
                                 "values (%1, '2025-01-%2', 2025, 1, 6249999999.75);\n")
                             .arg(kode)
                             .arg(day, 2, 10, QChar('0'));
        FeeFixture f({sales + "commit;\n"});
        QTemporaryDir dir;
        Form1_frx->openPeriod({"Apotek Uji", "Jl. Uji No. 2", 2025, 1});
        const QString path = dir.filePath("januari.pdf");
        const auto result = Form1_frx->renderFeeReportToPdf(path);
        QVERIFY2(result.written && result.errors.isEmpty(), qPrintable(result.errors.join('\n')));
        const QString page = pdfPagesText(path).value(0);
        QCOMPARE(page.count(QRegularExpression("\\s2\\s+12,500,000,000\\b")), 8);
        QVERIFY2(page.contains(QRegularExpression("Total\\s+16\\s+100,000,000,000\\b")), qPrintable(page));
    }

    void emptyMonthStatementHasFrameOnly()
    {
        FeeFixture f;
        QTemporaryDir dir;
        Form1_frx->openPeriod({"Apotek Uji", "Jl. Uji No. 2", 2024, 6});
        const QString path = dir.filePath("juni.pdf");
        QVERIFY(Form1_frx->renderFeeReportToPdf(path).written);
        const QString page = pdfPagesText(path).value(0);
        for (const QString &expected : {QString("Periode Penjualan : Juni - 2024"), QString("Tanggal"),
                                        QString("Jumlah"), QString("Nilai Fee"), QString("Total"), QString("Hal : 1")})
            QVERIFY2(page.contains(expected), qPrintable(expected + " missing in:\n" + page));
        QVERIFY2(!page.contains("/2024"), qPrintable(page)); // no data rows carry a date
    }

    // The statement closes with the installation's own payment instruction when it has one,
    // and with the neutral wording otherwise.
    void statementEndsWithTheInstallationsPaymentInstruction()
    {
        FeeFixture f;
        QTemporaryDir dir;
        Form1_frx->openPeriod({"Apotek Uji", "Jl. Uji No. 2", 2024, 3, "Bayar ke BCA 777\nBaris dua\nBaris akhir"});
        // Printing and "Save as PDF" name the statement after its period.
        QCOMPARE(Form1_frx->frxReport1_feeRawat.documentName(), QString("Fee Rawat Maret 2024"));
        QVERIFY(Form1_frx->renderFeeReportToPdf(dir.filePath("own.pdf")).written);
        const QString own = pdfPagesText(dir.filePath("own.pdf")).value(0);
        QVERIFY2(own.contains("Bayar ke BCA 777") && own.contains("Baris akhir"), qPrintable(own));
        QVERIFY(!own.contains("Mohon transfer"));

        Form1_frx->openPeriod({"Apotek Uji", "Jl. Uji No. 2", 2024, 3});
        QVERIFY(Form1_frx->renderFeeReportToPdf(dir.filePath("neutral.pdf")).written);
        const QString neutral = pdfPagesText(dir.filePath("neutral.pdf")).value(0);
        QVERIFY2(neutral.contains("Mohon transfer") && !neutral.contains("Bayar ke BCA"), qPrintable(neutral));
    }

    // The installation's name and address reach the heading at any length: our procedure
    // takes them whole, an older one with shorter inputs gets them cut, and the day rows
    // are there either way.
    void headingTakesLongNamesAndAddresses_data()
    {
        QTest::addColumn<QString>("procedureSql");
        QTest::addColumn<int>("nameShown");
        QTest::addColumn<int>("addressShown");
        QTest::newRow("our procedure") << "" << 200 << 300;
        QTest::newRow("older, shorter inputs")
            << "sql:set term ^;\n"
               "alter procedure rpt_rentangthbl (\n"
               "  ip_institusi varchar(100), ip_alamat varchar(200), ip_tahun integer, ip_bulan integer)\n"
               "returns (institusi varchar(100), alamat varchar(200), bulan_teks varchar(20), tahun integer,\n"
               "  bulan integer)\n"
               "as begin\n"
               "  institusi = ip_institusi; alamat = ip_alamat; tahun = ip_tahun; bulan = ip_bulan;\n"
               "  bulan_teks = ''; select bulan_teks from m_bulan where bulan = :ip_bulan into :bulan_teks;\n"
               "  suspend;\n"
               "end^\n"
               "set term ;^\n"
               "commit;\n"
            << 100 << 200;
    }

    void headingTakesLongNamesAndAddresses()
    {
        QFETCH(QString, procedureSql);
        QFETCH(int, nameShown);
        QFETCH(int, addressShown);
        FeeFixture f(procedureSql.isEmpty() ? QStringList{} : QStringList{procedureSql});
        const QString name = QString("Klinik ").leftJustified(200, QChar('N'));
        const QString address = QString("Jl. ").leftJustified(300, QChar('A'));
        Form1_frx->openPeriod({name, address, 2024, 3});
        QVERIFY2(Form1_frx->headingError().isEmpty(), qPrintable(Form1_frx->headingError()));
        QCOMPARE(Form1_frx->qrentangthbl->fieldText("INSTITUSI"), name.left(nameShown));
        QCOMPARE(Form1_frx->qrentangthbl->fieldText("ALAMAT"), address.left(addressShown));
        QCOMPARE(Form1_frx->qfeerawat->rowCount(), 3);
    }

    // A heading procedure that fails leaves the day rows on screen: the failure is told
    // once (not at every change of the period), and printing says why it cannot print.
    void failingHeadingLeavesTheDayRows()
    {
        FeeFixture f({"sql:create exception kepala_uji 'kepala laporan ditolak';\n"
                      "set term ^;\n"
                      "alter procedure rpt_rentangthbl (\n"
                      "  ip_institusi varchar(100), ip_alamat varchar(200), ip_tahun integer, ip_bulan integer)\n"
                      "returns (institusi varchar(100), alamat varchar(200), bulan_teks varchar(20),\n"
                      "  tahun integer, bulan integer)\n"
                      "as begin exception kepala_uji; suspend; end^\n"
                      "set term ;^\n"
                      "commit;\n"});
        TForm1_feeRawat *view = f.showView();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains("kepala laporan ditolak"), qPrintable(f.errors.first()));
        showMarch2024(*view);
        view->JvSpinEdit1->setValue(2023);
        QVERIFY(readsCame(*view));
        view->JvSpinEdit1->setValue(2024);
        QVERIFY(readsCame(*view));
        QCOMPARE(f.errors.size(), 1);
        QCOMPARE(gridText(*view->grid1).size(), 3);
        QVERIFY(view->siap);

        bool previewShown = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&previewShown] {
            if (auto *modal = QApplication::activeModalWidget()) {
                previewShown = true;
                modal->close();
            }
        });
        watch.start(5);
        QVERIFY(printAndWait(*view));
        QVERIFY(!previewShown);
        QCOMPARE(f.errors.size(), 2);
        QVERIFY2(f.errors.last().contains("tidak dapat dicetak") && f.errors.last().contains("kepala laporan ditolak"),
                 qPrintable(f.errors.last()));
        QCOMPARE(gridText(*view->grid1).size(), 3);

        QTemporaryDir dir;
        const auto pdf = Form1_frx->renderFeeReportToPdf(dir.filePath("x.pdf"));
        QVERIFY(!pdf.written);
        QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
        QVERIFY(pdf.errors.join('\n').contains("tidak dapat dicetak"));
    }
};

QTEST_MAIN(FeeStatementTest)
#include "tst_fee_statement.moc"
