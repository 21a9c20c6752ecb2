#include "TrailReading.h"

#include "fb/ReadRows.h"

#include <QDateTime>

TrailReading::TrailReading(const TrailFilter &filter)
{
    // The range is [from 00:00, the day after to 00:00), so a change late on the last day is
    // included. A condition is written only for a filter that is set: a condition that is
    // always true for "every" would keep the server from reading the index alone.
    QString where = QStringLiteral(" where j.waktu >= :dari and j.waktu < :sampai");
    params_.insert("dari", QDateTime(filter.from, QTime(0, 0)));
    params_.insert("sampai", QDateTime(filter.to.addDays(1), QTime(0, 0)));
    if (!filter.user.isEmpty()) {
        where += QStringLiteral(" and j.pemakai = :pemakai");
        params_.insert("pemakai", filter.user);
    }
    if (!filter.table.isEmpty()) {
        where += QStringLiteral(" and j.tabel = :tabel");
        params_.insert("tabel", filter.table);
    }
    if (filter.keyText.size() > KeyWidth) {
        // No key is that long: nothing matches, and the text is never sent as a parameter
        // wider than the column.
        where += QStringLiteral(" and 1 = 0");
    } else if (!filter.keyText.isEmpty()) {
        where += QStringLiteral(" and j.kunci containing :kunci");
        params_.insert("kunci", filter.keyText);
    }
    // A user's entries name the user beside the number: by the name the user has now, or,
    // for a user deleted since, by the name the same change recorded.
    const QString key = QStringLiteral(
        "iif(j.tabel = 'EMPLOYEES', j.kunci || coalesce(' (' || coalesce("
        "(select first 1 e.nama from employees e where cast(e.kode as varchar(20)) = j.kunci), "
        "(select first 1 coalesce(n.nilai_lama, n.nilai_baru) from jejak_perubahan n where n.waktu = j.waktu "
        "and n.tabel = j.tabel and n.kunci = j.kunci and n.kolom = 'NAMA')) || ')', ''), j.kunci)");
    sql_ = QStringLiteral("select first %1 j.waktu, j.pemakai, j.workstation, j.alamat, j.tabel, %3 as kunci, j.aksi, "
                          "j.kolom, j.nilai_lama, j.nilai_baru, j.id from jejak_perubahan j%2 "
                          "order by j.waktu desc, j.id desc")
               .arg(RowLimit)
               .arg(where, key);
}

QList<QVariantList> TrailReading::read(fb::Database &db, fb::Transaction &transaction) const
{
    return fb::readRows(db, transaction, sql_, params_);
}
