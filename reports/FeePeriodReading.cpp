#include "FeePeriodReading.h"

#include "fb/Error.h"
#include "fb/ReadRows.h"
#include "fb/RowSet.h"

const char *const FeePeriodReading::rentangThblSql =
    "select rpt_rentangthbl.*, '<==========>' pembatas from rpt_rentangthbl(:institusi, :alamat, :tahun, :bulan)";
// The fee of a day is the server's exact sum, rounded by the server to whole rupiah (half
// away from zero) and carried as an integer: a decimal read as a double loses the last
// rupiah near 10^15, and the statement's total, the sum of the rows as printed, then
// always agrees with them.
const char *const FeePeriodReading::feeRawatSql =
    "select tanggal, count(jual_kode) jml , cast(sum(fee_rawat) as numeric(18,0)) nilai_fee from jual\n"
    "where tahun = :tahun and bulan = :bulan\n"
    "group by tanggal\n"
    "order by tanggal";

namespace {

// The character lengths of the heading procedure's first two inputs, the name and the address.
const char *const headingLimitsSql =
    "select p.rdb$parameter_number, f.rdb$character_length from rdb$procedure_parameters p\n"
    "join rdb$fields f on f.rdb$field_name = p.rdb$field_source\n"
    "where p.rdb$procedure_name = 'RPT_RENTANGTHBL' and p.rdb$parameter_type = 0\n"
    "and p.rdb$parameter_number < 2";

// Empty when the catalogue does not (yet) name the procedure: it is looked up again at the
// next read.
std::optional<HeadingLimits> readHeadingLimits(fb::Database &db, fb::Transaction &transaction)
{
    const QList<QVariantList> inputs = fb::readRows(db, transaction, headingLimitsSql, {});
    if (inputs.isEmpty())
        return std::nullopt;
    HeadingLimits limits;
    for (const QVariantList &input : inputs) {
        const int length = input.at(1).toInt();
        if (input.at(0).toInt() == 0)
            limits.institusi = length;
        else if (input.at(0).toInt() == 1)
            limits.alamat = length;
    }
    return limits;
}

// A text the procedure cannot take whole is printed cut rather than not at all.
QString cutTo(const QString &text, int length)
{
    return length > 0 && text.size() > length ? text.left(length) : text;
}

} // namespace

FeePeriodReading::FeePeriodReading(FeePeriod period, std::optional<HeadingLimits> knownLimits)
    : period_(std::move(period))
    , knownLimits_(knownLimits)
{
}

FeePeriodRows FeePeriodReading::read(fb::Database &db, fb::Transaction &transaction) const
{
    FeePeriodRows rows;
    readHeading(db, transaction, rows);
    rows.days = fb::readRowSet(db, transaction, feeRawatSql, {{"tahun", period_.tahun}, {"bulan", period_.bulan}});
    return rows;
}

void FeePeriodReading::readHeading(fb::Database &db, fb::Transaction &transaction, FeePeriodRows &rows) const
{
    try {
        rows.limits = knownLimits_ ? knownLimits_ : readHeadingLimits(db, transaction);
        const HeadingLimits limits = rows.limits.value_or(HeadingLimits{});
        rows.heading = fb::readRowSet(db, transaction, rentangThblSql,
                                      {{"institusi", cutTo(period_.institusi, limits.institusi)},
                                       {"alamat", cutTo(period_.alamat, limits.alamat)},
                                       {"tahun", period_.tahun},
                                       {"bulan", period_.bulan}});
    } catch (const fb::Error &error) {
        // A connection lost is the read's failure, not the heading's: the read may then be
        // run again on a new attachment.
        if (error.kind() == fb::Error::Kind::ConnectionLost)
            throw;
        rows.headingError = error.message();
    }
}
