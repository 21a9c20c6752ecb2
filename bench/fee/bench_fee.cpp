// The fee view over 1,000,000 sales ("--sales N" to change; a pharmacy of many years holds
// ten million), in three measures, each against a baseline of the same run:
//  - the reload alone against the month's daily aggregate run through the client library by
//    hand, both over a fresh connection, interleaved in rounds;
//  - preparing the month's statement as PDF against the reload;
//  - the view's change of month as the clerk makes it, end to end: from the month box's
//    change to the grid shown and to the chart shown (its months read, not kept from
//    before), while a heartbeat timer on the window's thread records the longest time the
//    event loop did not answer. The grid against the plain daily aggregate on a kept
//    attachment (as the view's reader keeps one), the chart against the plain monthly sums
//    on an attachment of its own (the grid's read has the kept one),
//    the stall against the same heartbeat with the loop idle.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "FeeSales.h"
#include "MessagingTestServer.h"
#include "ShellFixture.h"
#include "StallMeter.h"

#include "FeeChartView.h"
#include "Instances.h"
#include "MonthlyFeeSums.h"
#include "feerawatu.h"
#include "frxu.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "messaging/TcpMessagingClient.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

int saleCount = 1000000;
constexpr int rounds = 9;
constexpr int benchYear = 2022;
constexpr int benchMonth = 7;

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct Reload {
    double reloadMs = 0, plainMs = 0, pdfMs = 0;
};

// The reload alone (Form1_frx->openPeriod, what every change of the boxes runs) against
// the plain daily aggregate, and the statement's PDF against the reload.
bool benchReload(feesales::PlainFeeReads &plain, Reload &result)
{
    const FeePeriod period{"Apotek Uji", "Jl. Uji No. 2", benchYear, benchMonth};
    const auto reload = [&] { Form1_frx->openPeriod(period); };
    QTemporaryDir dir;
    const QString pdf = dir.filePath("statement.pdf");
    plain.daily(benchYear, benchMonth); // warm the server's cache for both
    reload();
    std::vector<double> plainMs, reloadMs, pdfMs;
    int plainRows = 0;
    for (int r = 0; r < rounds; ++r) {
        plainMs.push_back(timeMs([&] { plainRows = plain.daily(benchYear, benchMonth); }));
        reloadMs.push_back(timeMs(reload));
        pdfMs.push_back(timeMs([&] { Form1_frx->renderFeeReportToPdf(pdf); }));
    }
    const int rows = Form1_frx->qfeerawat->rowCount();
    if (rows != plainRows || rows != 31) {
        std::fprintf(stderr, "row counts differ: reload %d, plain %d\n", rows, plainRows);
        return false;
    }
    result = {median(reloadMs), median(plainMs), median(pdfMs)};
    return true;
}

struct MonthChange {
    double gridMs = 0, chartMs = 0, stallMs = 0;
};

// One change of the month box as the clerk makes it, from the event loop, with the chart's
// kept months forgotten so that it reads (a month shown for the first time this session).
MonthChange changeMonth(TForm1_feeRawat &view, int bulan)
{
    monthlyfeecache::forget(Form1_frx->db1.params().databaseName);
    MonthChange change;
    QElapsedTimer since;
    bool gridShown = false;
    // The grid's rows come off the window's thread; the grid is shown once they are drawn.
    const QMetaObject::Connection shown =
        QObject::connect(Form1_frx->qfeerawat.get(), &fb::DataSet::opened, &view, [&] {
            view.grid1->viewport()->repaint();
            change.gridMs = msSince(since);
            gridShown = true;
        });
    QTimer::singleShot(0, &view, [&] {
        since.start();
        view.JvComboBox1->setCurrentIndex(bulan - 1);
    });
    change.stallMs = longestStallMs([&] { return gridShown && !view.chartFee->isLoading(); });
    QObject::disconnect(shown);
    view.chartFee->repaint();
    change.chartMs = msSince(since);
    return change;
}

struct EndToEnd {
    double gridMs = 0, chartMs = 0, stallMs = 0, idleMs = 0, plainDailyMs = 0, plainMonthlyMs = 0;
};

bool benchMonthChange(feesales::PlainFeeReads &plain, EndToEnd &result)
{
    MessagingTestServer room; // the room the view joins when it opens
    if (!room.listen())
        throw std::runtime_error("no port for the messaging room");
    TForm1_feeRawat view;
    view.ctcp->setPort(room.port());
    view.resize(1000, 700);
    view.show();
    view.btn_grafik->setChecked(true); // the chart is measured too
    view.FormShow();
    view.JvSpinEdit1->setValue(benchYear);
    std::vector<double> gridMs, chartMs, stalls, idles, dailyMs, monthlyMs;
    changeMonth(view, benchMonth - 1); // warm the server's cache for both
    plain.monthlyAttached(benchYear, benchMonth);
    for (int r = 0; r < rounds; ++r) {
        const int bulan = benchMonth + r % 2; // every change reads another month
        const MonthChange change = changeMonth(view, bulan);
        if (view.grid1->model()->rowCount() != 31 || view.chartFee->months().size() != 12) {
            std::fprintf(stderr, "month change shows %d days and %d months: %s\n", view.grid1->model()->rowCount(),
                         int(view.chartFee->months().size()), qPrintable(view.chartFee->title()));
            return false;
        }
        gridMs.push_back(change.gridMs);
        chartMs.push_back(change.chartMs);
        stalls.push_back(change.stallMs);
        QElapsedTimer idle;
        idle.start();
        idles.push_back(longestStallMs([&] { return msSince(idle) >= change.chartMs; }));
        dailyMs.push_back(timeMs([&] { plain.dailyKept(benchYear, bulan); }));
        monthlyMs.push_back(timeMs([&] { plain.monthlyAttached(benchYear, bulan); }));
    }
    result = {median(gridMs), median(chartMs), *std::max_element(stalls.begin(), stalls.end()),
              *std::max_element(idles.begin(), idles.end()), median(dailyMs), median(monthlyMs)};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf("--sales"); at > 0 && at + 1 < args.size())
        saleCount = std::max(1, args[at + 1].toInt());
    try {
        QElapsedTimer fillTime;
        fillTime.start();
        ShellFixture shell(feesales::fillScripts(saleCount));
        std::printf("filled %d sales over %d years in %.1f s\n", saleCount, feesales::years,
                    fillTime.elapsed() / 1000.0);
        // Another client stays attached throughout, as at a pharmacy where the database is
        // never idle: otherwise whichever side detaches last pays for the server closing the
        // database file and its page cache, and the other side finds it warm.
        fb::Database keeper;
        keeper.setDatabaseName(shell.db.connectionString());
        keeper.setUserName(TestDatabase::user());
        keeper.setPassword(TestDatabase::password());
        keeper.open();
        feesales::PlainFeeReads plain(shell.db);

        Reload reload;
        EndToEnd change;
        if (!benchReload(plain, reload) || !benchMonthChange(plain, change))
            return 1;
        const QString sales = QLocale(QLocale::English).toString(saleCount);
        std::printf("month %d/%d of %s sales, rounds: %d\n", benchMonth, benchYear, qPrintable(sales), rounds);
        std::printf("view reload (openPeriod) median %.2f ms, plain aggregate %.2f ms: ratio %.2f\n",
                    reload.reloadMs, reload.plainMs, reload.reloadMs / reload.plainMs);
        std::printf("statement to PDF median %.2f ms (%.2f x the reload)\n", reload.pdfMs,
                    reload.pdfMs / reload.reloadMs);
        std::printf("change of month, end to end: grid shown %.2f ms (plain daily aggregate %.2f ms, goal 1.1 x), "
                    "chart shown %.2f ms (plain monthly sums %.2f ms, goal 1.1 x)\n",
                    change.gridMs, change.plainDailyMs, change.chartMs, change.plainMonthlyMs);
        std::printf("longest event-loop stall during a change of month: %.1f ms (idle loop %.1f ms; goal 100 ms)\n",
                    change.stallMs, change.idleMs);
        const auto measure = [&](const char *what) { return QString(what).arg(sales).toUtf8(); };
        printResult(measure("fee view reload, %1 sales, vs plain aggregate").constData(), reload.reloadMs,
                    reload.plainMs, "ms");
        printResult("fee statement to PDF vs fee view reload", reload.pdfMs, reload.reloadMs, "ms");
        printResult(measure("fee month change, %1 sales: grid shown vs plain daily aggregate").constData(),
                    change.gridMs, change.plainDailyMs, "ms");
        printResult(measure("fee month change, %1 sales: chart shown vs plain monthly sums").constData(),
                    change.chartMs, change.plainMonthlyMs, "ms");
        printResult(measure("fee month change, %1 sales: longest window stall vs idle loop").constData(),
                    change.stallMs, change.idleMs, "ms");
        return reload.reloadMs / reload.plainMs <= 1.3 && change.stallMs <= 100 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_fee: %s\n", e.what());
        return 1;
    }
}
