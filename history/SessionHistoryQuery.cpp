#include "SessionHistoryQuery.h"

#include "fb/DataSet.h"

#include <QDateTime>

namespace {

// The range is taken as [from 00:00, the day after to 00:00), so a session that started
// late on the last day is included. The text stays the same for every filter (the user
// condition is switched by a parameter), so a dataset never keeps a parameter its
// statement lost.
const QString WhereClause = QStringLiteral(" where l.mulai >= :dari and l.mulai < :sampai "
                                           "and (:semua = 1 or l.pemakai = :pemakai)");

void bindFilter(fb::DataSet &dataSet, const SessionHistoryFilter &filter)
{
    dataSet.setParam("dari", QDateTime(filter.from, QTime(0, 0)));
    dataSet.setParam("sampai", QDateTime(filter.to.addDays(1), QTime(0, 0)));
    dataSet.setParam("semua", filter.user.isEmpty() ? 1 : 0);
    dataSet.setParam("pemakai", filter.user);
}

QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

} // namespace

void selectSessions(fb::DataSet &dataSet, const SessionHistoryFilter &filter)
{
    using namespace sessionstatus;
    // The duration is written by the server as h:mm:ss from the seconds between start and end.
    const QString seconds = QStringLiteral("datediff(second from l.mulai to l.selesai)");
    const QString duration = QStringLiteral("(%1 / 3600) || ':' || lpad(mod(%1 / 60, 60), 2, '0') || ':' || "
                                            "lpad(mod(%1, 60), 2, '0')")
                                 .arg(seconds);
    dataSet.setSelectSql(
        QStringLiteral("select l.pemakai, l.mulai, l.selesai, "
                       "case when l.selesai is null then null else %1 end as durasi, "
                       "case when l.selesai is not null then %2 "
                       "when l.log_kode = :sesi_ini then %3 "
                       "when exists (select 1 from log_pemakai n where n.pemakai = l.pemakai and n.mulai > l.mulai) "
                       "then %4 else %5 end as status, "
                       "l.log_kode from log_pemakai l%6 order by l.mulai desc, l.log_kode desc")
            .arg(duration, quoted(Ended), quoted(Own), quoted(WithoutEnd), quoted(Open), WhereClause));
    bindFilter(dataSet, filter);
    dataSet.setParam("sesi_ini", filter.ownSession);
}

void selectSessionCounts(fb::DataSet &dataSet, const SessionHistoryFilter &filter)
{
    dataSet.setSelectSql(QStringLiteral("select l.pemakai, count(*) as jumlah from log_pemakai l%1 "
                                        "group by l.pemakai order by l.pemakai")
                             .arg(WhereClause));
    bindFilter(dataSet, filter);
}
