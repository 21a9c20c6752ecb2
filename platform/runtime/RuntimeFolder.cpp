/*
 * Finds the runtime folder and checks it before use. path() prefers the environment variable,
 * problemWith() returns the first failing check as a sentence for the user, and checkedPath()
 * joins the two and throws on any problem.
 */
#include "RuntimeFolder.h"

#include <QStandardPaths>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace runtimefolder {

QString path()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString problemWith(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Tidak ada folder runtime untuk pipa perintah (XDG_RUNTIME_DIR).");
    struct stat status {};
    // lstat judges a symbolic link as itself, so a link fails the folder test instead of being
    // followed elsewhere.
    if (::lstat(folder.toLocal8Bit().constData(), &status) != 0)
        return QStringLiteral("Folder runtime %1 tidak ada.").arg(folder);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("Folder runtime %1 bukan folder.").arg(folder);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("Folder runtime %1 milik akun lain (uid %2).").arg(folder).arg(status.st_uid);
    // Any group or other permission bit fails; the mode is shown as four octal digits, e.g. 0755.
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("Folder runtime %1 terbuka bagi akun lain (mode %2); harus 0700.")
            .arg(folder, QString::number(status.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
    return {};
}

QString checkedPath()
{
    const QString folder = path();
    const QString problem = problemWith(folder);
    if (!problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    return folder;
}

} // namespace runtimefolder
