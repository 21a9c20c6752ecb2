#pragma once

#include <QList>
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
