// The maintenance-fee view against a real server: period set-up, daily rows, reloads on
// every change, the kept column layout and faults from the database.
#include "FeeViewTest.h"

class FeeRawatTest : public FeeViewTest {
    Q_OBJECT

private slots:
    // Expects the months in BULAN order whatever order they were stored in, today's month and year
    // preselected, and a single row for today. The heading carries the institution and address
    // strings that writeConnectionFile hands to the connection-file tool, and dataLaporan->qbuka
    // is left closed once loading is done.
    void showingSelectsTodaysMonthAndListsItsSales()
    {
        // Month names stored out of order: the list follows BULAN, not storage order.
        FeeFixture f({"sql:delete from m_bulan;\n"
                      "insert into m_bulan values (12, 'Desember');\n"
                      "insert into m_bulan values (2, 'Februari');\n"
                      "insert into m_bulan values (1, 'Januari');\n"
                      "insert into m_bulan values (3, 'Maret');\n"
                      "insert into m_bulan values (4, 'April');\n"
                      "insert into m_bulan values (5, 'Mei');\n"
                      "insert into m_bulan values (6, 'Juni');\n"
                      "insert into m_bulan values (7, 'Juli');\n"
                      "insert into m_bulan values (8, 'Agustus');\n"
                      "insert into m_bulan values (11, 'November');\n"
                      "insert into m_bulan values (9, 'September');\n"
                      "insert into m_bulan values (10, 'Oktober');\n"
                      "commit;\n"});
        TForm1_feeRawat *view = f.showView();
        QStringList months;
        // Reads the combo's items as the user sees them, top to bottom.
        for (int i = 0; i < view->JvComboBox1->count(); ++i)
            months << view->JvComboBox1->itemText(i);
        QCOMPARE(months, QStringList({"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus",
                                      "September", "Oktober", "November", "Desember"}));
        const QDate today = f.today;
        // Index 0 is Januari, so the index is the month minus one. In March, month() is 3 and the
        // index is 2.
        QCOMPARE(view->JvComboBox1->currentIndex(), today.month() - 1);
        QCOMPARE(view->JvSpinEdit1->value(), today.year());
        QVERIFY(view->siap);
        // gridText joins each row's cells with '|'. Here that is today's date, a count of 2 and a
        // fee of 250.
        QCOMPARE(gridText(*view->grid1), QStringList{display::dateText(today) + "|2|250"});
        QCOMPARE(Form1_frx->qrentangthbl->fieldText("INSTITUSI"), QString("Apotek Uji"));
        QCOMPARE(Form1_frx->qrentangthbl->fieldText("ALAMAT"), QString("Jl. Uji No. 2"));
        QVERIFY(!dataLaporan->qbuka->isOpen());
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // Three sale dates in March 2024 give three rows in date order. The row for the 5th has no fee
    // value, so its third cell is empty, and large fees show thousands separators.
    void oneRowPerSaleDateInOrder()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        QCOMPARE(gridText(*view->grid1), QStringList({shortDate(2024, 3, 2) + "|2|4,201",
                                                      shortDate(2024, 3, 5) + "|1|",
                                                      shortDate(2024, 3, 10) + "|1|1,234,567"}));
        // Column 1 is headed JML, the count of sales on that date.
        QCOMPARE(view->grid1->model()->headerData(1, Qt::Horizontal).toString(), QString("JML"));
        QCOMPARE(Form1_frx->qrentangthbl->fieldText("BULAN_TEKS"), QString("Maret"));
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    // Each digit asks for its year; typed faster than the reads come, only the last is
    // read to its end and shown, the others superseded.
    void typingAYearShowsTheYearTyped()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        // Maret is chosen first, so the period that ends up read is 2024/3.
        view->JvComboBox1->setCurrentIndex(2);
        ReloadLog log;
        QLineEdit *yearText = view->JvSpinEdit1->findChild<QLineEdit *>();
        QVERIFY(yearText);
        // Clears the shown year first. Without this, the digits would be added to the year already
        // there.
        yearText->selectAll();
        QTest::keyClick(yearText, Qt::Key_Delete);
        // keyClicks types one digit at a time, so the year passes through 2, 20 and 202 before it
        // reaches 2024.
        QTest::keyClicks(yearText, "2024");
        // Checked right after the last key: a read for the period is still under way.
        QVERIFY(view->isReadingPeriod());
        QVERIFY(readsCame(*view));
        // Only the last year typed appears in the log; the years typed on the way are not there.
        QCOMPARE(log.periods, QStringList({"2024/3"}));
        QCOMPARE(view->grid1->model()->rowCount(), 3);
    }

    // Only a text that names a month of the list reloads; anything else reads nothing, shows
    // no rows (not the month left under another name) and cannot be printed, saying why.
    void typedMonthText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("month");
        QTest::addColumn<QStringList>("reloads");
        QTest::addColumn<int>("rows");
        // Month 0 means no month of the list is selected. "Nopember" is not in the list, and
        // "Maretz" goes past a name, so neither selects one.
        QTest::newRow("no such month") << "Nopember" << 0 << QStringList{} << 0;
        QTest::newRow("a month name typed on") << "Maretz" << 0 << QStringList{} << 0;
        QTest::newRow("a month name") << "Maret" << 3 << QStringList{"2024/3"} << 3;
        // The match ignores case, so "maret" selects March as "Maret" does.
        QTest::newRow("a month name in other case") << "maret" << 3 << QStringList{"2024/3"} << 3;
        QTest::newRow("nothing") << "" << 0 << QStringList{} << 0;
    }

    void typedMonthText()
    {
        QFETCH(QString, typed);
        QFETCH(int, month);
        QFETCH(QStringList, reloads);
        QFETCH(int, rows);
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->JvSpinEdit1->setValue(2024);
        // A known period, January 2024, is read to its end before the log starts. The log then
        // holds only the reloads caused by typing.
        view->JvComboBox1->setCurrentIndex(0);
        QVERIFY(readsCame(*view));
        ReloadLog log;
        QLineEdit *monthText = view->JvComboBox1->lineEdit();
        monthText->selectAll();
        QTest::keyClick(monthText, Qt::Key_Delete);
        QTest::keyClicks(monthText, typed);
        QVERIFY(readsCame(*view));
        QCOMPARE(view->selectedMonth(), month);
        QCOMPARE(log.periods, reloads);
        QCOMPARE(view->grid1->model()->rowCount(), rows);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));

        // A text that names a month has been shown above. The print refusal below applies only to
        // texts that name none.
        if (month > 0)
            return; // printing a real month: tst_fee_statement
        view->btn_cetak->click();
        QVERIFY(!QApplication::activeModalWidget()); // no preview
        // The log is unchanged, so the print was refused without reading anything.
        QCOMPARE(log.periods, reloads);             // refused before anything is read
        QCOMPARE(f.errors.size(), 1);
        // With nothing typed, contains(typed) holds for any message, so only "tidak dicetak" is
        // really checked.
        QVERIFY2(f.errors.first().contains("tidak dicetak") && f.errors.first().contains(typed),
                 qPrintable(f.errors.first()));
    }

    void databaseFaultsAreShownAndTheViewWorksOn_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expectedMessage");
        QTest::addColumn<int>("rowsAfter");
        // The day rows do not depend on the heading: they stay, and the failure is told.
        QTest::newRow("report procedure dropped") << "drop procedure rpt_rentangthbl; commit;"
                                                  << "RPT_RENTANGTHBL" << 3;
        // Every other attachment, including the view's own connection, is removed. An empty
        // expected message means the next reload must still show three rows with no error at all.
        QTest::newRow("attachment killed between reloads")
            << "delete from mon$attachments where mon$attachment_id <> current_connection; commit;" << "" << 3;
    }

    void databaseFaultsAreShownAndTheViewWorksOn()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expectedMessage);
        QFETCH(int, rowsAfter);
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->JvComboBox1->setCurrentIndex(2);
        QVERIFY(readsCame(*view));
        // The fault is applied through isql after the March read, from outside the view.
        f.shell.db.isql(fault);
        // Changing the year makes the view reload against the damaged database.
        view->JvSpinEdit1->setValue(2024);
        QVERIFY(readsCame(*view));
        QCOMPARE(view->grid1->model()->rowCount(), rowsAfter);
        if (expectedMessage.isEmpty()) {
            QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
        } else {
            QCOMPARE(f.errors.size(), 1);
            QVERIFY2(f.errors.first().contains(expectedMessage, Qt::CaseInsensitive), qPrintable(f.errors.first()));
        }
        // The view stays ready for further changes after the fault.
        QVERIFY(view->siap);
    }

    void extremeYearsGiveAnEmptyGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::newRow("year 0") << 0;
        QTest::newRow("year 99999") << 99999;
    }

    // The spin box must keep the extreme year as set rather than clamp it. No row matches that
    // year, and the heading's TAHUN still takes the value.
    void extremeYearsGiveAnEmptyGrid()
    {
        QFETCH(int, year);
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        view->JvSpinEdit1->setValue(year);
        QVERIFY(readsCame(*view));
        QCOMPARE(view->JvSpinEdit1->value(), year);
        QCOMPARE(view->grid1->model()->rowCount(), 0);
        QCOMPARE(Form1_frx->qrentangthbl->fieldValue("TAHUN").toInt(), year);
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
    }

    void columnLayoutComesBackInTheNextView()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        QHeaderView *header = view->grid1->horizontalHeader();
        // TANGGAL is set to 150 px and NILAI_FEE to 210 px.
        header->resizeSection(0, 150);
        header->resizeSection(2, 210);
        // Moves the visual section at position 2 to position 0.
        header->moveSection(2, 0); // NILAI_FEE first
        // Deleting the view stores its layout under Form1_feeRawat / grid1.Columns.
        f.deleteView();
        QVERIFY(Form111->xml.readString("Form1_feeRawat", "grid1.Columns", {}).contains("NILAI_FEE:210"));

        view = f.showView();
        header = view->grid1->horizontalHeader();
        // The layout lists the columns in visual order as NAME:width, joined by ';'. JML's width
        // was never set, so it is compared with whatever size it now has.
        QCOMPARE(gridlayout::columnLayout(*header), QString("NILAI_FEE:210;TANGGAL:150;JML:%1").arg(header->sectionSize(1)));
        // Visual position 0 now holds logical column 2.
        QCOMPARE(header->logicalIndex(0), 2);
    }

    void damagedStoredLayoutIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expectedStart");
        // No entry in the garbage can be used, so the default layout, which starts with TANGGAL,
        // stays.
        QTest::newRow("garbage") << "x;;:;JML:abc" << "TANGGAL:";
        // The unknown NOPE is dropped, while JML's stored width and its first place are still
        // applied.
        QTest::newRow("unknown column skipped") << "NOPE:50;JML:77" << "JML:77;TANGGAL:";
        // A stored width of 99999 comes back as 2000.
        QTest::newRow("width clamped") << "TANGGAL:99999" << "TANGGAL:2000;";
    }

    void damagedStoredLayoutIsIgnored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expectedStart);
        FeeFixture f;
        // Written before the view is made, so the new view finds the damaged layout when it is
        // built.
        Form111->xml.writeString("Form1_feeRawat", "grid1.Columns", stored);
        TForm1_feeRawat *view = f.showView();
        QVERIFY2(gridlayout::columnLayout(*view->grid1->horizontalHeader()).startsWith(expectedStart),
                 qPrintable(gridlayout::columnLayout(*view->grid1->horizontalHeader())));
        QVERIFY(view->siap);
    }

    // The row indicator is where the user put the selection, by mouse or by key, and a
    // reload puts it back on the first row.
    void rowIndicatorFollowsTheSelectedRow()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        showMarch2024(*view);
        QTableView &grid = *view->grid1;
        const QAbstractItemModel &model = *grid.model();
        QCOMPARE(model.rowCount(), 3);
        // The indicator is drawn as the text of a row's vertical header. A row that has it has a
        // non-empty header.
        const auto indicatorRows = [&model] {
            QList<int> rows;
            for (int row = 0; row < model.rowCount(); ++row)
                if (!model.headerData(row, Qt::Vertical).toString().isEmpty())
                    rows << row;
            return rows;
        };
        QCOMPARE(indicatorRows(), QList<int>{0});
        // Clicking the middle of row 2's second cell selects that row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(2, 1)).center());
        QCOMPARE(indicatorRows(), QList<int>{2});
        // Key_Up moves the selection from row 2 to row 1.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(indicatorRows(), QList<int>{1});
        // The year is set to 2023 and back to 2024, so the value really changes and the data
        // reloads.
        view->JvSpinEdit1->setValue(2023);
        view->JvSpinEdit1->setValue(2024);
        QVERIFY(readsCame(*view));
        QCOMPARE(indicatorRows(), QList<int>{0});
    }

    void displayFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("shown");
        // A null value shows as an empty cell.
        QTest::newRow("null") << QVariant() << true << "";
        QTest::newRow("big count") << QVariant(qlonglong(1234567)) << true << "1,234,567";
        // A fee is shown as a whole number: 2500.5 becomes 2,501 and -1999.4 becomes -1,999.
        QTest::newRow("fee rounds") << QVariant(2500.5) << true << "2,501";
        QTest::newRow("negative fee") << QVariant(-1999.4) << true << "-1,999";
        // A date row passes false for thousands and shows as month/day/year.
        QTest::newRow("date") << QVariant(QDate(2024, 3, 2)) << false << "3/2/2024";
    }

    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, thousands);
        QFETCH(QString, shown);
        // displayText is static, so no view or database is needed for this check.
        QCOMPARE(FeeGridModel::displayText(value, thousands), shown);
    }
};

// QTEST_MAIN runs every private slot in turn. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(FeeRawatTest)
#include "tst_feerawat.moc"
