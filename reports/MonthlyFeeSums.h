#pragma once

#include <QList>
#include <QDate>
#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// One bar pair of the fee chart: a month's fee sum and the sum of the same month a year
// earlier. A month without sales has 0.
struct MonthlyFee {
    int tahun = 0;
    int bulan = 0; // 1 to 12
    double fee = 0;
    double feeYearBefore = 0;
};

// The twelve months up to and including the chosen one, oldest first, with the year-earlier
// sums beside them: one statement the server aggregates (24 months of JUAL grouped by year
// and month), the months without sales filled in here. Empty for a month outside 1 to 12.
QList<MonthlyFee> monthlyFeeSums(fb::Database &db, fb::Transaction &readTransaction, int tahun, int bulan);

// The statement and its parameters, so a benchmark can run the same text elsewhere.
extern const char *const monthlyFeeSql;
struct MonthlyFeeRange {
    int firstYear;
    int lastYear;
    int firstMonthIndex; // year * 12 + month - 1 of the oldest month
    int lastMonthIndex;
};
MonthlyFeeRange monthlyFeeRange(int tahun, int bulan);

// The sums of months that have ended, kept for the rest of the session once read: sales of
// a past month no longer change, so a change of year or month that asks for them again
// needs no read. The current month and later ones are never kept. Per database.
namespace monthlyfeecache {
// The chart's months for the chosen one when every sum they need is kept; empty otherwise.
QList<MonthlyFee> months(const QString &database, int tahun, int bulan);
// Keeps the sums of the months before `today`'s among those just read.
void keep(const QString &database, const QList<MonthlyFee> &months, const QDate &today);
// What a refresh does before it reads again.
void forget(const QString &database);
} // namespace monthlyfeecache
