// The fee chart's monthly aggregate over 10,000,000 sales (BENCH_CHART_SALES to change)
// through the program's database layer against the same statement run through the client
// library by hand, both on a connection kept open, interleaved in rounds. Prints medians
// and the ratio.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "FeeSales.h"
#include "ShellFixture.h"

#include "Instances.h"
#include "MonthlyFeeSums.h"
#include "frxu.h"

#include "fb/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <vector>

namespace {

// Seven rounds give an odd count, so median() picks the fourth fastest after sorting (index 3) and
// one slow round at either end does not move it.
constexpr int rounds = 7;
constexpr int benchYear = 2023;
constexpr int benchMonth = 2;

int saleCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_CHART_SALES", &ok);
    // An unset, non-numeric, zero or negative BENCH_CHART_SALES leaves ok false or n at most 0,
    // and the default of 10,000,000 sales applies.
    return ok && n > 0 ? n : 10000000;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        const int sales = saleCount();
        QElapsedTimer fillTime;
        fillTime.start();
        ShellFixture shell(feesales::fillScripts(sales));
        std::printf("filled %d sales over %d years in %.1f s\n", sales, feesales::years, fillTime.elapsed() / 1000.0);
        feesales::PlainFeeReads plain(shell.db);
        QList<MonthlyFee> months;
        // The commit is inside every timed round, as plain.monthly commits its own transaction in
        // fetchAll, so both sides pay for ending their transaction.
        const auto ours = [&] {
            months = monthlyFeeSums(Form1_frx->db1, Form1_frx->transaksi1, benchYear, benchMonth);
            Form1_frx->transaksi1.commit();
        };
        plain.monthly(benchYear, benchMonth); // warm the server's cache for both
        ours();
        std::vector<double> plainMs, oursMs;
        int plainRows = 0;
        // Each round times the plain read, then ours, so a change in server load over the run
        // falls on both sides alike.
        for (int r = 0; r < rounds; ++r) {
            plainMs.push_back(timeMs([&] { plainRows = plain.monthly(benchYear, benchMonth); }));
            oursMs.push_back(timeMs(ours));
        }
        // Only the last round's results are checked: the plain statement returns 24 rows, the
        // selected months and the year before, while monthlyFeeSums folds them into 12 entries.
        if (plainRows != 24 || months.size() != 12) {
            std::fprintf(stderr, "unexpected result: plain %d rows, chart %d months\n", plainRows, int(months.size()));
            return 1;
        }
        const double p = median(plainMs), o = median(oursMs);
        std::printf("12 months to %d/%d with the year before, rounds: %d\n", benchMonth, benchYear, rounds);
        std::printf("plain client library median:   %.2f ms\n", p);
        std::printf("monthlyFeeSums median:         %.2f ms\n", o);
        std::printf("ratio ours/plain:              %.2f (limit 1.50)\n", o / p);
        printResult("fee chart: 24-month aggregate (median)", o, p, "ms");
        // Exit code 0 when ours is within 1.5 times the plain median (for example 55 ms against 40
        // ms gives 1.375), 2 when slower, 1 on a wrong result or an exception.
        return o / p <= 1.5 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_chart: %s\n", e.what());
        return 1;
    }
}
