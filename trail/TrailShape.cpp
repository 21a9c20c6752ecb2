/*
 * Checks the trail table against the columns the view reads, through the system tables:
 * trailColumns reads each column's type number and declared character length, and
 * trailTableProblem compares them with Expected. A missing table, a missing or differently typed
 * column, and a table lacking only the later column each give their own sentence; an empty string
 * means the trail can be read.
 */
#include "TrailShape.h"

#include "fb/Query.h"

#include <QMap>
#include <QStringList>

namespace {

// The columns the view reads, each as the system tables describe it: type number and, for
// text, the declared length (the triggers write up to that length).
struct ExpectedColumn {
    const char *name;
    int type;   // 16 bigint, 35 timestamp, 37 varchar
    int length; // characters, for text; 0 otherwise
};

constexpr ExpectedColumn Expected[] = {
    {"ID", 16, 0},           {"WAKTU", 35, 0},  {"PEMAKAI", 37, 40}, {"WORKSTATION", 37, 255},
    {"TABEL", 37, 31},       {"KUNCI", 37, 60}, {"AKSI", 37, 10},    {"KOLOM", 37, 31},
    {"NILAI_LAMA", 37, 100}, {"NILAI_BARU", 37, 100}, {"ALAMAT", 37, 255},
};
// Columns a trail made by an older module lacks: upgrade adds them.
const QString AddedLater = QStringLiteral("ALAMAT");

struct FoundColumn {
    int type = 0;
    int length = 0;
};

QMap<QString, FoundColumn> trailColumns(fb::Database &db, fb::Transaction &tr)
{
    fb::Query q(db, tr);
    q.setSql("select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$character_length, 0) "
             "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
             "where rf.rdb$relation_name = 'JEJAK_PERUBAHAN'");
    q.execute();
    QMap<QString, FoundColumn> found;
    for (int row = 0; row < q.rowCount(); ++row)
        found.insert(q.value(row, 0).toString().trimmed(), {q.value(row, 1).toInt(), q.value(row, 2).toInt()});
    q.close();
    return found;
}

} // namespace

QString trailTableProblem(fb::Database &db, fb::Transaction &readTransaction)
{
    const QMap<QString, FoundColumn> found = trailColumns(db, readTransaction);
    // No column rows at all means there is no table of that name.
    if (found.isEmpty())
        return QStringLiteral("Tabel jejak perubahan JEJAK_PERUBAHAN tidak ada di database ini, jadi perubahan "
                              "tidak dicatat. Administrator dapat menambahkannya dengan: tarven-dbsetup upgrade "
                              "--host … --database … --user …");
    QStringList faults;
    bool older = false;
    for (const ExpectedColumn &column : Expected) {
        const QString name = QString::fromLatin1(column.name);
        const auto it = found.constFind(name);
        // Only the later column may be absent without a fault: it marks the trail as older, not
        // broken.
        if (it == found.cend() && name == AddedLater)
            older = true;
        else if (it == found.cend())
            faults << QStringLiteral("kolom %1 tidak ada").arg(name);
        else if (it->type != column.type || (column.length && it->length != column.length))
            faults << QStringLiteral("kolom %1 berjenis lain").arg(name);
    }
    // An older trail is named only when nothing else is wrong: a trail lacking ALAMAT and with a
    // wrong KUNCI gets only the sentence listing KUNCI.
    if (faults.isEmpty() && older)
        return QStringLiteral("Jejak perubahan di database ini dibuat oleh versi modul yang lebih lama. Administrator "
                              "dapat memperbaruinya dengan: tarven-dbsetup upgrade --host … --database … --user …");
    if (faults.isEmpty())
        return {};
    return QStringLiteral("Tabel JEJAK_PERUBAHAN berbentuk lain dari jejak perubahan modul ini (%1); perubahan "
                          "tidak dicatat dan jejak tidak dapat ditampilkan. tarven-dbsetup check menyebut bedanya.")
        .arg(faults.join(QStringLiteral(", ")));
}
