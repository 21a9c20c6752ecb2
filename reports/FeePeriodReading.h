#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace fb {
class Database;
class RowSet;
class Transaction;
} // namespace fb

// The period one fee statement covers, with the institution printed on its heading.
struct FeePeriod {
    QString institusi;
    QString alamat;
    int tahun = 0;
    int bulan = 0; // 1 to 12; 0 matches no sale
    QString pembayaran = {}; // the statement's closing payment instruction; empty: the neutral one
};

// The declared character lengths of the heading procedure's name and address inputs (0: no
// limit known); a database made by an older schema may declare them shorter than ours.
struct HeadingLimits {
    int institusi = 0;
    int alamat = 0;
};

// What one read of a period brings: the heading row and the daily rows, as fetched.
struct FeePeriodRows {
    std::shared_ptr<fb::RowSet> heading; // null when the heading could not be read
    QString headingError;                // why not; empty when it was read
    std::shared_ptr<fb::RowSet> days;
    // The limits the catalogue declares, once it has named the procedure's inputs.
    std::optional<HeadingLimits> limits;
};

// The reads behind the fee view's grid and its statement for one period, tied to no
// connection: the view runs them on a worker, the report holder on its own connection. The
// name and address are cut to the lengths the heading procedure declares (read from the
// catalogue unless already known). A heading that cannot be read leaves the daily rows
// standing, which do not depend on it; an error of the daily rows is thrown (fb::Error).
class FeePeriodReading {
public:
    FeePeriodReading(FeePeriod period, std::optional<HeadingLimits> knownLimits);

    FeePeriodRows read(fb::Database &db, fb::Transaction &transaction) const;

    static const char *const rentangThblSql;
    static const char *const feeRawatSql;

private:
    void readHeading(fb::Database &db, fb::Transaction &transaction, FeePeriodRows &rows) const;

    FeePeriod period_;
    std::optional<HeadingLimits> knownLimits_;
};
