#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// What the session history shows: the sessions that started within a range of days
// (both days included), of one user or of everyone.
struct SessionHistoryFilter {
    QString user; // empty: every user
    QDate from;
    QDate to;
    QString ownSession; // the code of this program's own session, shown as such

    bool operator==(const SessionHistoryFilter &) const = default;
};

// Status texts of a session row.
namespace sessionstatus {
inline const QString Ended = QStringLiteral("Selesai");
inline const QString Own = QStringLiteral("Sesi ini");
// No end recorded, and the same user signed in again later: the session ended without
// its end being written (the program was stopped or the server was away).
inline const QString WithoutEnd = QStringLiteral("Berakhir tanpa catatan");
// No end recorded and no later session of that user: still open on some workstation.
inline const QString Open = QStringLiteral("Terbuka");
} // namespace sessionstatus

// What one read of the history brings: the sessions, newest first and at most RowLimit of
// them, in the columns of SessionColumn; the number of sessions per user (PEMAKAI, JUMLAH)
// counted over the whole filter.
struct SessionHistoryRows {
    QList<QVariantList> sessions;
    QList<QVariantList> counts;
};

enum SessionColumn { Pemakai, Mulai, Selesai, Durasi, Status, LogKode };

// The statements that read the history for a filter: text and parameters, nothing tied to
// a connection, so they run wherever the rows are read (the view reads on a worker).
class SessionHistoryReading {
public:
    static constexpr int RowLimit = 1000;

    explicit SessionHistoryReading(const SessionHistoryFilter &filter);

    // Both lists in one transaction, so the counts agree with the sessions. Throws fb::Error.
    SessionHistoryRows read(fb::Database &db, fb::Transaction &transaction) const;

    const QString &sessionsSql() const { return sessionsSql_; }
    const QString &countsSql() const { return countsSql_; }

private:
    QString sessionsSql_;
    QString countsSql_;
    QVariantMap params_;        // the filter's
    QVariantMap sessionParams_; // the filter's and this program's own session
};

// The users that appear in the session log, in order, for the user filter.
QStringList readSessionUsers(fb::Database &db, fb::Transaction &transaction);
