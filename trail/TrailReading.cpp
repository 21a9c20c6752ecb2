#include "TrailReading.h"

#include "fb/ReadRows.h"

#include <QDateTime>

TrailReading::TrailReading(const TrailFilter &filter)
{
    // The range is [from 00:00, the day after to 00:00), so a change late on the last day is
    // included. A condition is written only for a filter that is set: a condition that is
    // always true for "every" would keep the server from reading the index alone.
    QString where = QStringLiteral(" where waktu >= :dari and waktu < :sampai");
    params_.insert("dari", QDateTime(filter.from, QTime(0, 0)));
    params_.insert("sampai", QDateTime(filter.to.addDays(1), QTime(0, 0)));
    if (!filter.user.isEmpty()) {
        where += QStringLiteral(" and pemakai = :pemakai");
        params_.insert("pemakai", filter.user);
    }
    if (!filter.table.isEmpty()) {
        where += QStringLiteral(" and tabel = :tabel");
        params_.insert("tabel", filter.table);
    }
    if (!filter.keyText.isEmpty()) {
        where += QStringLiteral(" and kunci containing :kunci");
        params_.insert("kunci", filter.keyText);
    }
    sql_ = QStringLiteral("select first %1 waktu, pemakai, workstation, tabel, kunci, aksi, kolom, nilai_lama, "
                          "nilai_baru, id from jejak_perubahan%2 order by waktu desc, id desc")
               .arg(RowLimit)
               .arg(where);
}

QList<QVariantList> TrailReading::read(fb::Database &db, fb::Transaction &transaction) const
{
    return fb::readRows(db, transaction, sql_, params_);
}
