/*
 * Decides and reports who may read the connection file the tool writes. The reader group is either
 * the one named, which must exist, or for a root process the connectionFileGroup if it exists, or
 * none. Before a file is replaced, its former kind, owner and write bits are compared with what
 * the new file will have. The final report states mode 0640 with a group and 0600 without, and the
 * texts are in Indonesian.
 */
#include "FileAccess.h"

#include "ConnectionFileAccess.h"

#include <QFile>
#include <grp.h>
#include <stdexcept>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// getpwuid gives null for a uid with no account; the number is shown instead, for example "uid
// 1234".
QString accountName(uid_t uid)
{
    const struct passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("uid %1").arg(uid);
}

// Keeps the permission, setuid, setgid and sticky bits and prints them as four octal digits: a
// regular file's 0100644 becomes "0644".
QString octal(mode_t mode) { return QStringLiteral("%1").arg(int(mode & 07777), 4, 8, QLatin1Char('0')); }

} // namespace

QString readerGroup(const QString &asked)
{
    // A named group that does not exist throws runtime_error, so the tool stops before writing
    // anything.
    if (!asked.isEmpty()) {
        if (!::getgrnam(QFile::encodeName(asked).constData()))
            throw std::runtime_error(QStringLiteral("grup %1 tidak ada; tidak ada yang ditulis").arg(asked).toStdString());
        return asked;
    }
    // Without a name, only a root process gets connectionFileGroup, and only when that group
    // exists; an empty result means no group reads the file.
    if (::geteuid() == 0 && ::getgrnam(connectionFileGroup))
        return QString::fromLatin1(connectionFileGroup);
    return {};
}

QStringList notesOnReplacing(const QString &path)
{
    struct stat status {};
    // lstat looks at the path itself, not at a link's target; when it fails, for instance because
    // nothing is there yet, there is nothing to note.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // A symbolic link yields just this one note, so owner and mode are compared only for entries
    // that are not links.
    if (S_ISLNK(status.st_mode))
        return {QStringLiteral("%1 tadinya tautan simbolik (ke %2); diganti oleh berkas itu sendiri, "
                               "tidak ada yang ditulis melaluinya")
                    .arg(path, QFile::symLinkTarget(path))};
    QStringList notes;
    // The owner is compared with the effective uid, the account that will own the new file.
    if (status.st_uid != ::geteuid())
        notes << QStringLiteral("%1 tadinya milik akun %2; berkas baru milik %3")
                     .arg(path, accountName(status.st_uid), accountName(::geteuid()));
    // Either the group or the other write bit is enough for the note.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        notes << QStringLiteral("%1 tadinya dapat diubah akun lain (mode %2); berkas baru tidak")
                     .arg(path, octal(status.st_mode));
    return notes;
}

QStringList accessReport(const QString &path, const QString &group)
{
    // With a group, the report adds how an account joins it; root without a group is told that
    // connectionFileGroup is missing and how to create it or pass --group; any other user gets
    // only the owner-only line.
    if (!group.isEmpty())
        return {QStringLiteral("%1: dapat dibaca grup %2 (mode 0640)").arg(path, group),
                QStringLiteral("Setiap akun yang menjalankan program harus anggota grup itu: "
                               "adduser <akun> %1 (berlaku sejak akun itu masuk lagi)")
                    .arg(group)};
    if (::geteuid() == 0)
        return {QStringLiteral("%1: hanya dapat dibaca root (mode 0600)").arg(path),
                QStringLiteral("Grup %1 tidak ada, jadi akun lain tidak dapat menjalankan program: buat grup itu "
                               "dengan addgroup --system %1 lalu jalankan alat ini lagi, atau sebut grup dengan --group G")
                    .arg(QString::fromLatin1(connectionFileGroup))};
    return {QStringLiteral("%1: hanya dapat dibaca pemiliknya (mode 0600)").arg(path)};
}
