#include "FileAccess.h"

#include "ConnectionFileAccess.h"

#include <QFile>
#include <grp.h>
#include <stdexcept>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString accountName(uid_t uid)
{
    const struct passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("uid %1").arg(uid);
}

QString octal(mode_t mode) { return QStringLiteral("%1").arg(int(mode & 07777), 4, 8, QLatin1Char('0')); }

} // namespace

QString readerGroup(const QString &asked)
{
    if (!asked.isEmpty()) {
        if (!::getgrnam(QFile::encodeName(asked).constData()))
            throw std::runtime_error(QStringLiteral("unknown group %1; nothing was written").arg(asked).toStdString());
        return asked;
    }
    if (::geteuid() == 0 && ::getgrnam(connectionFileGroup))
        return QString::fromLatin1(connectionFileGroup);
    return {};
}

QStringList notesOnReplacing(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISLNK(status.st_mode))
        return {QStringLiteral("%1 was a symbolic link (to %2); it is replaced by the file itself, "
                               "nothing was written through it")
                    .arg(path, QFile::symLinkTarget(path))};
    QStringList notes;
    if (status.st_uid != ::geteuid())
        notes << QStringLiteral("%1 belonged to the account %2; the new file belongs to %3")
                     .arg(path, accountName(status.st_uid), accountName(::geteuid()));
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        notes << QStringLiteral("%1 could be changed by other accounts (mode %2); the new file cannot")
                     .arg(path, octal(status.st_mode));
    return notes;
}

QStringList accessReport(const QString &path, const QString &group)
{
    if (!group.isEmpty())
        return {QStringLiteral("%1: readable by group %2 (mode 0640)").arg(path, group),
                QStringLiteral("Each account that runs the program must be in that group: "
                               "adduser <account> %1 (it takes effect at the account's next sign-in)")
                    .arg(group)};
    if (::geteuid() == 0)
        return {QStringLiteral("%1: readable by root only (mode 0600)").arg(path),
                QStringLiteral("There is no group %1, so no other account can start the program: make it "
                               "with addgroup --system %1 and run this again, or name a group with --group G")
                    .arg(QString::fromLatin1(connectionFileGroup))};
    return {QStringLiteral("%1: readable by its owner only (mode 0600)").arg(path)};
}
