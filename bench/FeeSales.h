#pragma once

// What the fee benchmarks share: sales spread over six years, and the fee view's two reads
// (the month's daily aggregate and the chart's monthly sums) done by hand through the
// client library, as a program without a database layer of its own would do them.
#include "PlainClient.h"
#include "TestDatabase.h"

#include "MonthlyFeeSums.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace feesales {

constexpr int firstYear = 2019;
constexpr int years = 6;

// Sales spread evenly over every day of six years, some without a code or a fee, as
// scripts for ShellFixture: chunks of half a million, each committed by its own isql run,
// so that no run meets the test support's time limit; the period index is built once at
// the end instead of row by row.
inline QStringList fillScripts(int sales)
{
    constexpr int chunk = 500000;
    QStringList scripts{"sql:alter index idx_jual_periode inactive; commit;"};
    for (int from = 0; from < sales; from += chunk)
        scripts << QString("sql:set term ^; execute block as declare i integer = %4; declare d date; "
                           "declare days integer; begin days = datediff(day from date '%1-01-01' to date "
                           "'%2-01-01'); while (i < %3) do begin d = dateadd(day, mod(i, days), date '%1-01-01'); "
                           "insert into jual (jual_id, jual_kode, tanggal, tahun, bulan, fee_rawat) values (:i, "
                           "iif(mod(:i, 17) = 0, null, 'J' || :i), :d, extract(year from :d), extract(month from "
                           ":d), iif(mod(:i, 13) = 0, null, 250 + mod(:i, 200))); i = i + 1; end end^ "
                           "set term ;^ commit;")
                       .arg(firstYear)
                       .arg(firstYear + years)
                       .arg(std::min(sales, from + chunk))
                       .arg(from);
    scripts << "sql:alter index idx_jual_periode active; commit;";
    return scripts;
}

// Binds integer parameters of whatever width the statement asks for.
inline PlainClient::Bind bindIntegers(std::vector<qint64> values)
{
    return [values](Firebird::IMessageMetadata *in, Firebird::CheckStatusWrapper *st, unsigned char *message) {
        for (unsigned i = 0; i < values.size(); ++i) {
            unsigned char *at = message + in->getOffset(st, i);
            if (in->getLength(st, i) == sizeof(qint64)) {
                std::memcpy(at, &values[i], sizeof(qint64));
            } else {
                const qint32 v = qint32(values[i]);
                std::memcpy(at, &v, sizeof(qint32));
            }
        }
    };
}

class PlainFeeReads {
public:
    explicit PlainFeeReads(const TestDatabase &tdb) : tdb_(tdb), kept_(client_.attach(tdb))
    {
        QString sql = QString::fromLatin1(monthlyFeeSql);
        for (const char *name : {":tahun_awal", ":tahun_akhir", ":awal", ":akhir"})
            sql.replace(QLatin1String(name), QLatin1String("?"));
        monthlySql_ = sql.toLatin1();
    }
    ~PlainFeeReads() { client_.detach(kept_); }
    PlainFeeReads(const PlainFeeReads &) = delete;
    PlainFeeReads &operator=(const PlainFeeReads &) = delete;

    // The month's daily aggregate on an attachment of its own: attach, read, detach.
    int daily(int tahun, int bulan)
    {
        return onFreshAttachment([&](Firebird::IAttachment *att) { return dailyOn(att, tahun, bulan); });
    }

    // The same on the attachment kept open, as a reader that keeps its attachment has it.
    int dailyKept(int tahun, int bulan) { return dailyOn(kept_, tahun, bulan); }

    // The chart's 24 monthly sums on the attachment kept open.
    int monthly(int tahun, int bulan) { return monthlyOn(kept_, tahun, bulan); }

    // The same on an attachment of its own, as a read off the window's thread has it.
    int monthlyAttached(int tahun, int bulan)
    {
        return onFreshAttachment([&](Firebird::IAttachment *att) { return monthlyOn(att, tahun, bulan); });
    }

private:
    int dailyOn(Firebird::IAttachment *att, int tahun, int bulan)
    {
        return client_.fetchAll(att,
                                "select tanggal, count(jual_kode) jml, sum(fee_rawat) nilai_fee from jual "
                                "where tahun = ? and bulan = ? group by tanggal order by tanggal",
                                bindIntegers({tahun, bulan}));
    }

    int monthlyOn(Firebird::IAttachment *att, int tahun, int bulan)
    {
        const MonthlyFeeRange range = monthlyFeeRange(tahun, bulan);
        return client_.fetchAll(att, monthlySql_.constData(),
                                bindIntegers({range.firstYear, range.lastYear, range.firstMonthIndex,
                                              range.lastMonthIndex}));
    }

    template <typename Read>
    int onFreshAttachment(Read read)
    {
        auto *att = client_.attach(tdb_);
        const int rows = read(att);
        client_.detach(att);
        return rows;
    }

    const TestDatabase &tdb_;
    PlainClient client_;
    Firebird::IAttachment *kept_;
    QByteArray monthlySql_;
};

} // namespace feesales
