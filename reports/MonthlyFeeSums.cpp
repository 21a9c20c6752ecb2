/*
 * Reads twelve months of fee sums, with the same months a year earlier, in one grouped query, and
 * caches the sums of finished months per database for the session. A month is handled as the index
 * year*12 + month - 1, so ranges cross year boundaries by plain arithmetic. monthlyFeeSums and
 * monthlyfeecache::months build the same twelve entries from a hash keyed by that index. keep
 * fills the cache, and forget drops one database's entries.
 */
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
    // Twenty-four months end at the chosen one. For 2024 month 3, last is 24290 and first is
    // 24267, which is 2022 month 4, so firstYear is 2022.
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

namespace monthlyfeecache {

namespace {
QHash<QString, QHash<int, double>> &kept()
{
    static QHash<QString, QHash<int, double>> sums; // database -> month index -> fee sum
    return sums;
}
} // namespace

QList<MonthlyFee> months(const QString &database, int tahun, int bulan)
{
    if (bulan < 1 || bulan > 12)
        return {};
    const QHash<int, double> &sums = kept()[database];
    const MonthlyFeeRange range = monthlyFeeRange(tahun, bulan);
    // All 24 months must be cached; if any is missing, the result is empty, just as if nothing
    // were kept.
    for (int index = range.firstMonthIndex; index <= range.lastMonthIndex; ++index)
        if (!sums.contains(index))
            return {};
    QList<MonthlyFee> out;
    for (int index = range.lastMonthIndex - MonthsShown + 1; index <= range.lastMonthIndex; ++index)
        out << MonthlyFee{index / 12, index % 12 + 1, sums.value(index), sums.value(index - 12)};
    return out;
}

void keep(const QString &database, const QList<MonthlyFee> &months, const QDate &today)
{
    const int current = monthIndex(today.year(), today.month());
    QHash<int, double> &sums = kept()[database];
    for (const MonthlyFee &m : months) {
        const int index = monthIndex(m.tahun, m.bulan);
        // Only months before today's are stored, because the current month's sales can still
        // change. A year-earlier sum is stored under its own index by the same test.
        if (index < current)
            sums.insert(index, m.fee);
        if (index - 12 < current)
            sums.insert(index - 12, m.feeYearBefore);
    }
}

void forget(const QString &database) { kept().remove(database); }

} // namespace monthlyfeecache
