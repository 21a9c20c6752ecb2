// The fee view's reload over 1,000,000 sales against the same daily aggregate run through
// the client library by hand, both over a fresh connection, interleaved in rounds; then
// preparing the month's statement as PDF against the reload alone. Prints medians and
// ratios.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "PlainClient.h"
#include "ShellFixture.h"

#include "Instances.h"
#include "frxu.h"

#include "fb/DataSet.h"
#include "fb/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <vector>

namespace {

// Sales in the table; "--sales N" changes it (a pharmacy of many years holds ten million).
int saleCount = 1000000;
constexpr int firstYear = 2019;
constexpr int years = 6;
constexpr int rounds = 9;
constexpr int benchYear = 2022;
constexpr int benchMonth = 7;

// Sales from..to-1 spread evenly over every day of six years, some without code or fee.
QString fillBlock(int from, int to)
{
    return QString("execute block as declare i integer = %4; declare d date; "
                   "declare days integer; begin days = datediff(day from date '%1-01-01' to date '%2-01-01'); "
                   "while (i < %3) do begin d = dateadd(day, mod(i, days), date '%1-01-01'); "
                   "insert into jual (jual_id, jual_kode, tanggal, tahun, bulan, fee_rawat) values (:i, "
                   "iif(mod(:i, 17) = 0, null, 'J' || :i), :d, extract(year from :d), extract(month from :d), "
                   "iif(mod(:i, 13) = 0, null, 250 + mod(:i, 200))); i = i + 1; end end")
        .arg(firstYear)
        .arg(firstYear + years)
        .arg(to)
        .arg(from);
}

// Fills the sales a million at a time, each chunk committed by isql on its own: no single
// script or transaction grows with the number of sales.
void fillSales(const TestDatabase &tdb)
{
    constexpr int chunk = 1000000;
    for (int from = 0; from < saleCount; from += chunk)
        tdb.isql("set term ^; " + fillBlock(from, std::min(saleCount, from + chunk)) + "^ set term ;^ commit;");
}

// The baseline: attach, prepare the daily aggregate, bind year and month, fetch every
// row into one buffer, detach.
class PlainAggregate {
public:
    explicit PlainAggregate(const TestDatabase &tdb) : tdb_(tdb) {}

    int run()
    {
        auto *att = client_.attach(tdb_);
        const int values[2] = {benchYear, benchMonth};
        const int rows = client_.fetchAll(att,
                                          "select tanggal, count(jual_kode) jml, sum(fee_rawat) nilai_fee from jual "
                                          "where tahun = ? and bulan = ? group by tanggal order by tanggal",
                                          [&](auto *in, auto *st, unsigned char *message) {
                                              for (unsigned i = 0; i < 2; ++i)
                                                  std::memcpy(message + in->getOffset(st, i), &values[i], sizeof(int));
                                          });
        client_.detach(att);
        return rows;
    }

private:
    const TestDatabase &tdb_;
    PlainClient client_;
};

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
        ShellFixture shell;
        fillSales(shell.db);
        std::printf("filled %d sales over %d years in %.1f s\n", saleCount, years, fillTime.elapsed() / 1000.0);
        // Another client stays attached throughout, as at a pharmacy where the database is
        // never idle: otherwise whichever side detaches last pays for the server closing the
        // database file and its page cache, and the other side finds it warm.
        fb::Database keeper;
        keeper.setDatabaseName(shell.db.connectionString());
        keeper.setUserName(TestDatabase::user());
        keeper.setPassword(TestDatabase::password());
        keeper.open();
        PlainAggregate plain(shell.db);
        const FeePeriod period{"Apotek Uji", "Jl. Uji No. 2", benchYear, benchMonth};
        const auto reload = [&] { Form1_frx->openPeriod(period); };
        QTemporaryDir dir;
        const QString pdf = dir.filePath("statement.pdf");

        plain.run(); // warm the server's cache for both
        reload();
        std::vector<double> plainMs, reloadMs, pdfMs;
        int plainRows = 0;
        for (int r = 0; r < rounds; ++r) {
            plainMs.push_back(timeMs([&] { plainRows = plain.run(); }));
            reloadMs.push_back(timeMs(reload));
            pdfMs.push_back(timeMs([&] { Form1_frx->renderFeeReportToPdf(pdf); }));
        }
        // BENCH_FEE_PARTS=1 also times the reload's parts: disconnect, heading, daily rows.
        if (qEnvironmentVariableIsSet("BENCH_FEE_PARTS")) {
            std::vector<double> c, h, f;
            for (int r = 0; r < rounds; ++r) {
                c.push_back(timeMs([&] { Form1_frx->db1.close(); Form1_frx->qrentangthbl->close(); }));
                h.push_back(timeMs([&] { Form1_frx->qrentangthbl->open(); }));
                f.push_back(timeMs([&] { Form1_frx->qfeerawat->open(); }));
            }
            std::printf("parts: close %.2f, heading %.2f, daily %.2f\n", median(c), median(h), median(f));
        }
        const int rows = Form1_frx->qfeerawat->rowCount();
        if (rows != plainRows || rows != 31) {
            std::fprintf(stderr, "row counts differ: reload %d, plain %d\n", rows, plainRows);
            return 1;
        }
        const double p = median(plainMs), o = median(reloadMs), d = median(pdfMs);
        std::printf("month %d/%d: %d days, rounds: %d\n", benchMonth, benchYear, rows, rounds);
        std::printf("plain aggregate (attach+query+fetch) median: %.2f ms\n", p);
        std::printf("view reload (openPeriod) median:             %.2f ms\n", o);
        std::printf("ratio reload/plain:                          %.2f (limit 1.30)\n", o / p);
        std::printf("statement to PDF median:                     %.2f ms\n", d);
        std::printf("ratio pdf/reload:                            %.2f\n", d / o);
        const QByteArray measure = QString("fee view reload, %1 sales, vs plain aggregate").arg(saleCount).toUtf8();
        printResult(measure.constData(), o, p, "ms");
        printResult("fee statement to PDF vs fee view reload", d, o, "ms");
        return o / p <= 1.3 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_fee: %s\n", e.what());
        return 1;
    }
}
