// The fee over the months against a real server: the monthly sums the server aggregates
// against sums computed here from the inserted sales (a month without sales, a year
// boundary), the chart following the fee view's year and month boxes, and a failed read.
#include "FeeFixture.h"

#include "FeeChartView.h"
#include "Instances.h"
#include "MonthlyFeeSums.h"
#include "feerawatu.h"
#include "frxu.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QToolButton>
#include <QComboBox>
#include <QHash>
#include <QSpinBox>
#include <QtTest>

namespace {

struct Sale {
    QDate day;
    double fee;
};

// Sales from January 2024 to March 2026, a few per month with fees that differ from month
// to month, none at all in July 2025.
QList<Sale> chartSales()
{
    QList<Sale> sales;
    for (QDate month(2024, 1, 1); month <= QDate(2026, 3, 1); month = month.addMonths(1)) {
        if (month == QDate(2025, 7, 1))
            continue;
        for (int i = 0; i < month.month() % 4 + 1; ++i)
            sales << Sale{month.addDays(i * 7), 1000.25 * (month.year() - 2020) + 10 * month.month() + i};
    }
    return sales;
}

QString salesSql(const QList<Sale> &sales)
{
    QString sql = "sql:";
    for (const Sale &s : sales)
        sql += QString("insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) values ('K', '%1', %2, %3, %4);\n")
                   .arg(s.day.toString(Qt::ISODate))
                   .arg(s.day.year())
                   .arg(s.day.month())
                   .arg(s.fee, 0, 'f', 2);
    return sql + "commit;\n";
}

double expectedSum(const QList<Sale> &sales, int tahun, int bulan)
{
    double sum = 0;
    for (const Sale &s : sales)
        if (s.day.year() == tahun && s.day.month() == bulan)
            sum += s.fee;
    return sum;
}

QString describe(const QList<MonthlyFee> &months)
{
    QStringList parts;
    for (const MonthlyFee &m : months)
        parts << QString("%1-%2:%3/%4").arg(m.tahun).arg(m.bulan).arg(m.fee, 0, 'f', 2).arg(m.feeYearBefore, 0, 'f', 2);
    return parts.join(' ');
}

} // namespace

class FeeChartTest : public QObject {
    Q_OBJECT

private slots:
    void monthlySumsMatchTheSales_data()
    {
        QTest::addColumn<int>("tahun");
        QTest::addColumn<int>("bulan");
        QTest::newRow("a year boundary inside, July 2025 without sales") << 2026 << 2;
        QTest::newRow("ending in December") << 2025 << 12;
        QTest::newRow("before the first sales") << 2024 << 6;
        QTest::newRow("after the last sales") << 2026 << 9;
    }

    void monthlySumsMatchTheSales()
    {
        QFETCH(int, tahun);
        QFETCH(int, bulan);
        const QList<Sale> sales = chartSales();
        ShellFixture f({salesSql(sales)});
        const QList<MonthlyFee> months = monthlyFeeSums(Form1_frx->db1, Form1_frx->transaksi1, tahun, bulan);
        QList<MonthlyFee> expected;
        for (int back = 11; back >= 0; --back) {
            const QDate month = QDate(tahun, bulan, 1).addMonths(-back);
            expected << MonthlyFee{month.year(), month.month(), expectedSum(sales, month.year(), month.month()),
                                   expectedSum(sales, month.year() - 1, month.month())};
        }
        QCOMPARE(describe(months), describe(expected));
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.last().tahun, tahun);
        QCOMPARE(months.last().bulan, bulan);
    }

    void noMonthNoBars()
    {
        ShellFixture f({salesSql(chartSales())});
        QVERIFY(monthlyFeeSums(Form1_frx->db1, Form1_frx->transaksi1, 2026, 0).isEmpty());
        QVERIFY(monthlyFeeSums(Form1_frx->db1, Form1_frx->transaksi1, 2026, 13).isEmpty());
    }

    // March 2024 holds 1234567 + 1000 + 2500.50 + 700 of the fixture's sales, March 2023 9.
    void theChartFollowsTheYearAndMonthBoxes()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->btn_grafik->setChecked(true);
        view->JvSpinEdit1->setValue(2024);
        view->JvComboBox1->setCurrentIndex(3); // April
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!view->chartFee->isLoading(), 20000);
        const QList<MonthlyFee> &months = view->chartFee->months();
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.last().bulan, 4);
        QCOMPARE(months.last().fee, 5.0);
        QCOMPARE(months.at(10).bulan, 3);
        QCOMPARE(months.at(10).fee, 1238767.5);
        QCOMPARE(months.at(10).feeYearBefore, 9.0);
        QCOMPARE(months.first().tahun, 2023);
        QCOMPARE(months.first().bulan, 5);
        // Drawn: two bar sets of twelve values, the chosen month last.
        const auto series = view->chartFee->chart()->series();
        QCOMPARE(series.size(), 1);
        auto *bars = qobject_cast<QBarSeries *>(series.first());
        QVERIFY(bars);
        QCOMPARE(bars->count(), 2);
        QCOMPARE(bars->barSets().at(0)->count(), 12);
        QCOMPARE(bars->barSets().at(0)->at(10), 1238767.5);
        QCOMPARE(bars->barSets().at(1)->at(10), 9.0);
        const QStringList labels = qobject_cast<QBarCategoryAxis *>(view->chartFee->chart()->axes(Qt::Horizontal).first())->categories();
        QCOMPARE(labels.last(), view->JvComboBox1->itemText(3) + "<br>2024"); // the month box's name, with the year
        view->JvSpinEdit1->setValue(2025);
        QTRY_COMPARE_WITH_TIMEOUT(view->chartFee->months().size(), 12, 20000);
        QCOMPARE(view->chartFee->months().at(10).feeYearBefore, 1238767.5);
    }

    void aFailedReadIsSaidInTheChart()
    {
        FeeFixture f({"sql:drop table jual;\ncommit;\n"});
        TForm1_feeRawat *view = f.showView();
        view->btn_grafik->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(view->chartFee->title().startsWith("Grafik fee tidak dapat dibaca: "), 20000);
        QVERIFY(view->chartFee->months().isEmpty());
        QVERIFY(view->chartFee->chart()->series().isEmpty());
    }

    // Past months are read once a session: once read, going back to them shows them at
    // once, with no read under way; the refresh after a print reads them again.
    void pastMonthsAreKeptForTheSession()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        view->btn_grafik->setChecked(true);
        view->JvSpinEdit1->setValue(2024);
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(view->chartFee->isLoading());
        QVERIFY(view->chartFee->title().startsWith("Memuat fee per bulan s.d. " + view->JvComboBox1->itemText(3)));
        QTRY_VERIFY_WITH_TIMEOUT(!view->chartFee->isLoading(), 20000);
        QCOMPARE(view->chartFee->months().at(10).fee, 1238767.5);
        view->JvComboBox1->setCurrentIndex(4);
        QTRY_VERIFY_WITH_TIMEOUT(!view->chartFee->isLoading(), 20000);
        // Changed on the server behind the view's back: the kept months do not see it.
        f.shell.db.isql("update jual set fee_rawat = fee_rawat + 1 where tahun = 2024 and bulan = 3; commit;");
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(!view->chartFee->isLoading()); // shown from what the session keeps
        QCOMPARE(view->chartFee->months().at(10).fee, 1238767.5);
        monthlyfeecache::forget(Form1_frx->db1.params().databaseName);
        view->JvComboBox1->setCurrentIndex(4);
        view->JvComboBox1->setCurrentIndex(3);
        QVERIFY(view->chartFee->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!view->chartFee->isLoading(), 20000);
        QVERIFY(view->chartFee->months().at(10).fee > 1238767.5);
    }

    void serverTextInTheTitleShowsAsText()
    {
        FeeChartView chart;
        chart.showFailure("<img src=\"http://example.invalid/x.png\"> & <b>kunci</b>");
        QCOMPARE(chart.title(), QString("Grafik fee tidak dapat dibaca: <img src=\"http://example.invalid/x.png\"> & <b>kunci</b>"));
        QCOMPARE(chart.chart()->title(), chart.title().toHtmlEscaped());
    }
};

QTEST_MAIN(FeeChartTest)
#include "tst_fee_chart.moc"
