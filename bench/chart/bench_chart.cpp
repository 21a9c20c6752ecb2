// The fee chart's monthly aggregate over 10,000,000 sales (BENCH_CHART_SALES to change)
// through the program's database layer against the same statement run through the client
// library by hand, both on a connection kept open, interleaved in rounds. Prints medians
// and the ratio.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "PlainClient.h"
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

constexpr int firstYear = 2019;
constexpr int years = 6;
constexpr int rounds = 7;
constexpr int benchYear = 2023;
constexpr int benchMonth = 2;

int saleCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_CHART_SALES", &ok);
    return ok && n > 0 ? n : 10000000;
}

// Sales spread evenly over every day of six years, written in chunks of half a million so
// that no single isql run meets the test support's time limit (on a busy machine too).
QString fillChunk(int from, int to)
{
    return QString("sql:set term ^; execute block as declare i integer = %4; declare d date; "
                   "declare days integer; begin days = datediff(day from date '%1-01-01' to date '%2-01-01'); "
                   "while (i < %3) do begin d = dateadd(day, mod(i, days), date '%1-01-01'); "
                   "insert into jual (jual_id, jual_kode, tanggal, tahun, bulan, fee_rawat) values (:i, "
                   "'J' || :i, :d, extract(year from :d), extract(month from :d), "
                   "iif(mod(:i, 13) = 0, null, 250 + mod(:i, 200))); i = i + 1; end end^ set term ;^ commit;")
        .arg(firstYear)
        .arg(firstYear + years)
        .arg(to)
        .arg(from);
}

QStringList fillScripts(int sales)
{
    constexpr int chunk = 500000;
    // The period index is built once at the end instead of row by row.
    QStringList scripts{"sql:alter index idx_jual_periode inactive; commit;"};
    for (int from = 0; from < sales; from += chunk)
        scripts << fillChunk(from, std::min(sales, from + chunk));
    scripts << "sql:alter index idx_jual_periode active; commit;";
    return scripts;
}

// The baseline: the same statement with positional parameters, bound by hand, every row
// fetched into one buffer, on an attachment made once.
class PlainMonthlySums {
public:
    explicit PlainMonthlySums(const TestDatabase &tdb) : att_(client_.attach(tdb))
    {
        QString sql = QString::fromLatin1(monthlyFeeSql);
        for (const char *name : {":tahun_awal", ":tahun_akhir", ":awal", ":akhir"})
            sql.replace(QLatin1String(name), QLatin1String("?"));
        sql_ = sql.toLatin1();
    }
    ~PlainMonthlySums() { client_.detach(att_); }

    int run(const MonthlyFeeRange &range)
    {
        const qint64 values[4] = {range.firstYear, range.lastYear, range.firstMonthIndex, range.lastMonthIndex};
        return client_.fetchAll(att_, sql_.constData(), [&](auto *in, auto *st, unsigned char *message) {
            for (unsigned i = 0; i < 4; ++i) {
                unsigned char *at = message + in->getOffset(st, i);
                if (in->getLength(st, i) == sizeof(qint64)) {
                    std::memcpy(at, &values[i], sizeof(qint64));
                } else {
                    const qint32 v = qint32(values[i]);
                    std::memcpy(at, &v, sizeof(qint32));
                }
            }
        });
    }

private:
    PlainClient client_;
    Firebird::IAttachment *att_;
    QByteArray sql_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        const int sales = saleCount();
        QElapsedTimer fillTime;
        fillTime.start();
        ShellFixture shell(fillScripts(sales));
        std::printf("filled %d sales over %d years in %.1f s\n", sales, years, fillTime.elapsed() / 1000.0);
        PlainMonthlySums plain(shell.db);
        const MonthlyFeeRange range = monthlyFeeRange(benchYear, benchMonth);
        QList<MonthlyFee> months;
        const auto ours = [&] {
            months = monthlyFeeSums(Form1_frx->db1, Form1_frx->transaksi1, benchYear, benchMonth);
            Form1_frx->transaksi1.commit();
        };
        plain.run(range); // warm the server's cache for both
        ours();
        std::vector<double> plainMs, oursMs;
        int plainRows = 0;
        for (int r = 0; r < rounds; ++r) {
            plainMs.push_back(timeMs([&] { plainRows = plain.run(range); }));
            oursMs.push_back(timeMs(ours));
        }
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
        return o / p <= 1.5 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_chart: %s\n", e.what());
        return 1;
    }
}
