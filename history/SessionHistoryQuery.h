#pragma once

#include <QDate>
#include <QString>

namespace fb {
class DataSet;
}

// What the session history shows: the sessions that started within a range of days
// (both days included), of one user or of everyone.
struct SessionHistoryFilter {
    QString user; // empty: every user
    QDate from;
    QDate to;
    QString ownSession; // the code of this program's own session, shown as such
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

// Points the dataset at the session rows of the filter, newest first, with the columns
// PEMAKAI, MULAI, SELESAI, DURASI (h:mm:ss, empty without an end), STATUS, LOG_KODE.
void selectSessions(fb::DataSet &dataSet, const SessionHistoryFilter &filter);
// Points the dataset at the number of sessions per user (PEMAKAI, JUMLAH) for the filter.
void selectSessionCounts(fb::DataSet &dataSet, const SessionHistoryFilter &filter);
