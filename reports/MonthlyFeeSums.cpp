#include "MonthlyFeeSums.h"

#include "fb/Query.h"

#include <QHash>

// The year range lets the server use the index on (TAHUN, BULAN, ...); the month index
// then trims the first and the last year to the 24 months wanted.
const char *const monthlyFeeSql = "select tahun, bulan, sum(fee_rawat) as fee from jual\n"
                                  "where tahun between :tahun_awal and :tahun_akhir\n"
                                  "  and tahun * 12 + bulan - 1 between :awal and :akhir\n"
                                  "group by tahun, bulan";

namespace {
constexpr int MonthsShown = 12;
int monthIndex(int tahun, int bulan) { return tahun * 12 + bulan - 1; }
} // namespace

MonthlyFeeRange monthlyFeeRange(int tahun, int bulan)
{
    const int last = monthIndex(tahun, bulan);
    const int first = last - 2 * MonthsShown + 1;
    return {first / 12, tahun, first, last};
}

QList<MonthlyFee> monthlyFeeSums(fb::Database &db, fb::Transaction &readTransaction, int tahun, int bulan)
{
    if (bulan < 1 || bulan > 12)
        return {};
    const MonthlyFeeRange range = monthlyFeeRange(tahun, bulan);
    fb::Query q(db, readTransaction);
    q.setSql(monthlyFeeSql);
    q.setParam("tahun_awal", range.firstYear);
    q.setParam("tahun_akhir", range.lastYear);
    q.setParam("awal", range.firstMonthIndex);
    q.setParam("akhir", range.lastMonthIndex);
    q.execute();
    QHash<int, double> sums;
    for (int row = 0; row < q.rowCount(); ++row)
        sums.insert(monthIndex(q.value(row, 0).toInt(), q.value(row, 1).toInt()), q.value(row, 2).toDouble());
    q.close();

    QList<MonthlyFee> months;
    for (int index = range.lastMonthIndex - MonthsShown + 1; index <= range.lastMonthIndex; ++index)
        months << MonthlyFee{index / 12, index % 12 + 1, sums.value(index), sums.value(index - 12)};
    return months;
}
