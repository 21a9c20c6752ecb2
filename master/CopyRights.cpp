#include "CopyRights.h"

#include "fb/Query.h"
#include "fb/Transaction.h"

#include <optional>
#include <stdexcept>

namespace {

// Reads see what other workstations committed; a row locked by another's open change is
// reported at once instead of waited for.
fb::TransactionParams committedReadWrite()
{
    return fb::TransactionParams::fromKeywords({"write", "nowait", "rec_version", "read_committed"});
}

QString flagList() { return privilegeFlags().join(QStringLiteral(", ")); }

UserFlags userFromRow(const fb::Query &q, int row)
{
    UserFlags user;
    user.kode = q.value(row, 0).toInt();
    user.nama = q.value(row, 1).toString();
    // Column 2 + i holds the flag at index i, because flagList emits the flags in the same order
    // right after kode and nama.
    for (int i = 0; i < privilegeFlags().size(); ++i)
        user.flags.insert(privilegeFlags().at(i), q.value(row, 2 + i));
    return user;
}

std::optional<UserFlags> readUser(fb::Database &db, fb::Transaction &tr, int kode)
{
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select kode, nama, %1 from employees where kode = :kode").arg(flagList()));
    q.setParam("kode", kode);
    q.execute();
    if (q.rowCount() == 0)
        return std::nullopt;
    return userFromRow(q, 0);
}

[[noreturn]] void userGone(const QString &role)
{
    throw std::runtime_error(
        QStringLiteral("Hak akses tidak disalin: %1 sudah tidak ada (dihapus dari workstation lain?). "
                       "Tidak ada yang diubah.")
            .arg(role)
            .toStdString());
}

} // namespace

const QStringList &privilegeFlags()
{
    static const QStringList flags{"ADM",  "MASTER",    "BARANG",    "BOX",      "MANAJER", "KASIR",  "REPORT",
                                   "BELI", "PEMBELIAN", "PENJUALAN", "KEUANGAN", "LAPORAN", "SETTING"};
    return flags;
}

bool sameStoredFlag(const QVariant &a, const QVariant &b)
{
    // An invalid variant and a database null are treated alike, so a flag missing from the map
    // equals a null one.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a.toLongLong() == b.toLongLong();
}

QString flagText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("-");
    switch (value.toInt()) {
    case 0: return QStringLiteral("Tidak");
    case 1: return QStringLiteral("Ya");
    default: return value.toString();
    }
}

QString rightsChangeSummary(const UserFlags &target, const UserFlags &source, const QStringList &flags)
{
    QStringList lines;
    for (const QString &flag : flags) {
        const QVariant from = source.flags.value(flag);
        const QVariant was = target.flags.value(flag);
        // Only flags whose values differ get a line: for example, KASIR null on the target and 1
        // on the source gives "KASIR: - menjadi Ya".
        if (!sameStoredFlag(from, was))
            lines << QStringLiteral("  %1: %2 menjadi %3").arg(flag, flagText(was), flagText(from));
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Hak akses %1 yang berubah (disalin dari %2):\n%3")
        .arg(target.nama, source.nama, lines.join(QLatin1Char('\n')));
}

QList<UserFlags> otherUsers(fb::Database &db, int exceptKode)
{
    fb::Transaction tr(db, committedReadWrite());
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select kode, nama, %1 from employees where kode <> :kode order by upper(nama), kode")
                 .arg(flagList()));
    q.setParam("kode", exceptKode);
    q.execute();
    QList<UserFlags> users;
    for (int row = 0; row < q.rowCount(); ++row)
        users << userFromRow(q, row);
    q.close();
    tr.commit();
    return users;
}

UserFlags userFlags(fb::Database &db, int kode)
{
    fb::Transaction tr(db, committedReadWrite());
    const std::optional<UserFlags> user = readUser(db, tr, kode);
    // Committed before the check, so the transaction is closed even when the user is gone and
    // userGone throws.
    tr.commit();
    if (!user)
        userGone(QStringLiteral("pemakai ini"));
    return *user;
}

void copyRights(fb::Database &db, int sourceKode, int targetKode, const QStringList &flags)
{
    // Every name is checked before any SQL is built, because the names become column names in the
    // update text.
    for (const QString &flag : flags)
        if (!privilegeFlags().contains(flag))
            throw std::invalid_argument("not a privilege flag: " + flag.toStdString());
    if (flags.isEmpty())
        return;
    fb::Transaction tr(db, committedReadWrite());
    try {
        const std::optional<UserFlags> source = readUser(db, tr, sourceKode);
        if (!source)
            userGone(QStringLiteral("pemakai sumber"));
        QStringList assignments;
        for (const QString &flag : flags)
            assignments << flag + QStringLiteral(" = :") + flag;
        fb::Query update(db, tr);
        update.setSql(QStringLiteral("update employees set %1 where kode = :kode").arg(assignments.join(", ")));
        for (const QString &flag : flags)
            update.setParam(flag, source->flags.value(flag));
        update.setParam("kode", targetKode);
        update.execute();
        // No row changed means the target was deleted; userGone throws, and the catch below rolls
        // back.
        if (update.rowsAffected() != 1)
            userGone(QStringLiteral("pemakai yang diubah"));
        tr.commit();
    } catch (...) {
        try {
            tr.rollback(); // nothing of the change stays
        } catch (...) {
            // the connection is gone, and the server drops the transaction with it
        }
        // The first exception, including userGone's, reaches the caller after the rollback.
        throw;
    }
}
