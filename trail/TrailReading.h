#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <QList>
#include <QVariantList>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// What the change-trail view shows: the entries written within a range of days (both days
// included), narrowed by user, table and a piece of the row's key when those are given.
struct TrailFilter {
    QString user;    // empty: every user
    QString table;   // empty: every table
    QString keyText; // empty: every row; otherwise part of the key, any case
    QDate from;
    QDate to;

    bool operator==(const TrailFilter &) const = default;
};

// The statement that reads the trail for a filter: its text and its parameters, nothing
// tied to a connection, so it can be run wherever the rows are read. Newest first, at most
// RowLimit rows: the descending index on the time serves the order, so even a trail of a
// million entries answers at once; an older entry is found by narrowing the filter.
class TrailReading {
public:
    static constexpr int RowLimit = 1000;
    // The trail keeps a key in this many characters (a longer one cut, its end marked).
    static constexpr int KeyWidth = 60;

    explicit TrailReading(const TrailFilter &filter);

    const QString &sql() const { return sql_; }
    const QVariantMap &params() const { return params_; }

    // The rows, in the columns WAKTU, PEMAKAI, WORKSTATION, ALAMAT, TABEL, KUNCI (a user's
    // with the name), AKSI, KOLOM, NILAI_LAMA, NILAI_BARU, ID. Touches only the connection it is given, so it runs on
    // whichever thread owns that connection (the view reads on a worker). Throws fb::Error.
    QList<QVariantList> read(fb::Database &db, fb::Transaction &transaction) const;

private:
    QString sql_;
    QVariantMap params_;
};
