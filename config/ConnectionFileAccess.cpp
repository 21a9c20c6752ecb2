/*
 * Checks the file's permission bits with stat and returns a warning for the log when others may
 * read or write it, or its group may write it; group read alone, or a failed stat, returns empty.
 */
#include "ConnectionFileAccess.h"

#include <sys/stat.h>

QString connectionFileExposure(const QString &path)
{
    struct stat status {};
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return {};
    const mode_t mode = status.st_mode & 07777;
    if ((mode & (S_IROTH | S_IWOTH | S_IWGRP)) == 0)
        return {};
    // Mode 0660 has only group write set, so the text names its group; 0604 names every account.
    const QString who = (mode & (S_IROTH | S_IWOTH)) ? QStringLiteral("every account") : QStringLiteral("its group");
    return QStringLiteral("%1 can be read or changed by %2 (mode %3); it holds the database password: "
                          "chmod 600 it (or 640 for a group that needs it)")
        .arg(path, who, QString::number(mode, 8).rightJustified(4, QLatin1Char('0')));
}
