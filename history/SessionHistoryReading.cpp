#include "SessionHistoryReading.h"

#include "widgets/ChoiceList.h"

#include "fb/ReadRows.h"

#include <QDateTime>

namespace {

// The range is taken as [from 00:00, the day after to 00:00), so a session that started
// late on the last day is included. The user condition is written only when a user is
// chosen: a condition that is always true would keep the server from the index on the start.
QString whereClause(const SessionHistoryFilter &filter)
{
    QString where = QStringLiteral(" where l.mulai >= :dari and l.mulai < :sampai");
    if (!filter.user.isEmpty())
        where += QStringLiteral(" and l.pemakai = :pemakai");
    return where;
}

// A status text as a varchar: a CASE of plain literals would pad every text to the longest.
QString statusText(const QString &text) { return QStringLiteral("cast('%1' as varchar(30))").arg(text); }

QString sessionsStatement(const QString &where)
{
    using namespace sessionstatus;
    // The duration is written by the server as h:mm:ss from the seconds between start and end.
    const QString seconds = QStringLiteral("datediff(second from l.mulai to l.selesai)");
    const QString duration = QStringLiteral("(%1 / 3600) || ':' || lpad(mod(%1 / 60, 60), 2, '0') || ':' || "
                                            "lpad(mod(%1, 60), 2, '0')")
                                 .arg(seconds);
    return QStringLiteral("select first %7 l.pemakai, l.mulai, l.selesai, "
                          "case when l.selesai is null then null else %1 end as durasi, "
                          "case when l.selesai is not null then %2 "
                          "when l.log_kode = :sesi_ini then %3 "
                          "when exists (select 1 from log_pemakai n where n.pemakai = l.pemakai and n.mulai > l.mulai) "
                          "then %4 else %5 end as status, "
                          "l.log_kode from log_pemakai l%6 order by l.mulai desc, l.log_kode desc")
        .arg(duration, statusText(Ended), statusText(Own), statusText(WithoutEnd), statusText(Open), where)
        .arg(SessionHistoryReading::RowLimit);
}

} // namespace

SessionHistoryReading::SessionHistoryReading(const SessionHistoryFilter &filter)
{
    const QString where = whereClause(filter);
    sessionsSql_ = sessionsStatement(where);
    countsSql_ = QStringLiteral("select l.pemakai, count(*) as jumlah from log_pemakai l%1 "
                                "group by l.pemakai order by l.pemakai")
                     .arg(where);
    params_.insert("dari", QDateTime(filter.from, QTime(0, 0)));
    params_.insert("sampai", QDateTime(filter.to.addDays(1), QTime(0, 0)));
    if (!filter.user.isEmpty())
        params_.insert("pemakai", filter.user);
    sessionParams_ = params_;
    sessionParams_.insert("sesi_ini", filter.ownSession);
}

SessionHistoryRows SessionHistoryReading::read(fb::Database &db, fb::Transaction &transaction) const
{
    return {fb::readRows(db, transaction, sessionsSql_, sessionParams_),
            fb::readRows(db, transaction, countsSql_, params_)};
}

QStringList readSessionUsers(fb::Database &db, fb::Transaction &transaction)
{
    return widgets::readChoices(db, transaction,
                                "select distinct pemakai from log_pemakai where pemakai is not null order by pemakai");
}
