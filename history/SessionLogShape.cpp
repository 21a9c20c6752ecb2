/*
 * Checks that LOG_PEMAKAI has the columns the session history reads, with fitting types.
 * logColumnTypes reads each column's trimmed name and system type number in the caller's
 * transaction. sessionLogShapeProblem compares that map with Expected: a timestamp column must be
 * Timestamp, and a text column Char or Varchar. It joins one fault per missing or mistyped column
 * into a single sentence, which is empty when there is none.
 */
#include "SessionLogShape.h"

#include "fb/Query.h"

#include <QMap>

namespace {

// Column types as the system tables number them.
enum SystemFieldType : int { Char = 14, Varchar = 37, Timestamp = 35 };

struct ExpectedColumn {
    const char *name;
    bool timestamp; // otherwise text
};

// The four columns that are required, checked in this order, which is also the order of the faults
// in the message.
constexpr ExpectedColumn Expected[] = {
    {"LOG_KODE", false},
    {"PEMAKAI", false},
    {"MULAI", true},
    {"SELESAI", true},
};

QMap<QString, int> logColumnTypes(fb::Database &db, fb::Transaction &tr)
{
    fb::Query q(db, tr);
    q.setSql("select trim(rf.rdb$field_name), f.rdb$field_type from rdb$relation_fields rf "
             "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
             "where rf.rdb$relation_name = 'LOG_PEMAKAI'");
    q.execute();
    QMap<QString, int> types;
    for (int row = 0; row < q.rowCount(); ++row)
        types.insert(q.value(row, 0).toString().trimmed(), q.value(row, 1).toInt());
    q.close();
    return types;
}

bool typeFits(int type, bool timestamp)
{
    return timestamp ? type == Timestamp : (type == Char || type == Varchar);
}

} // namespace

QString sessionLogShapeProblem(fb::Database &db, fb::Transaction &readTransaction)
{
    const QMap<QString, int> types = logColumnTypes(db, readTransaction);
    // No rows means the system tables list no fields for LOG_PEMAKAI, and that is reported as the
    // table being absent.
    if (types.isEmpty())
        return QStringLiteral("Tabel catatan sesi LOG_PEMAKAI tidak ada di database ini.");
    QStringList faults;
    for (const ExpectedColumn &column : Expected) {
        const QString name = QString::fromLatin1(column.name);
        if (!types.contains(name))
            faults << QStringLiteral("kolom %1 tidak ada").arg(name);
        else if (!typeFits(types.value(name), column.timestamp))
            faults << QStringLiteral("kolom %1 bukan %2").arg(name, column.timestamp ? "timestamp" : "teks");
    }
    if (faults.isEmpty())
        return {};
    return QStringLiteral("Tabel catatan sesi LOG_PEMAKAI berbentuk lain: %1.").arg(faults.join(QStringLiteral(", ")));
}
