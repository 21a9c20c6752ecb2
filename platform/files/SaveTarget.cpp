#include "SaveTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace files {

namespace {

// Folders whose entries are the kernel's or devices, never documents.
bool isSpecialFolder(const QString &canonicalFolder)
{
    for (const char *special : {"/proc", "/sys", "/dev"}) {
        const QString root = QString::fromLatin1(special);
        if (canonicalFolder == root || canonicalFolder.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Why an existing entry is not a file to write over; empty for a regular file. stat
// follows a link, so a link to a regular file passes: the safe writer then replaces the
// link with the new file, never writing through it.
QString refusalOfExisting(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1 adalah folder, bukan berkas. Pilih nama berkas.").arg(path);
    return QStringLiteral("%1 bukan berkas biasa (perangkat, FIFO atau soket); tidak ditulis.").arg(path);
}

} // namespace

QString saveTargetRefusal(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("Nama berkas kosong.");
    const QFileInfo target(path);
    if (target.fileName().contains(QLatin1Char('"')))
        return QStringLiteral("Nama berkas tidak boleh memuat tanda petik (\"): %1").arg(target.fileName());
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1 tidak dapat disimpan: folder %2 tidak ada (lagi). Pilih folder lain.")
            .arg(path, folder.filePath());
    if (isSpecialFolder(folder.canonicalFilePath()) || isSpecialFolder(QDir::cleanPath(target.absoluteFilePath())))
        return QStringLiteral("%1 ada di folder sistem; berkas tidak dapat disimpan di sana.").arg(path);
    return refusalOfExisting(path);
}

} // namespace files
