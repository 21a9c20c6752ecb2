#include "SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Why a step failed, in the words a clerk understands; the system's text goes below.
QString reasonOf(int systemError)
{
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("ruang disk penuh");
    case EDQUOT:
        return QStringLiteral("kuota disk habis");
    case EROFS:
        return QStringLiteral("disk atau foldernya hanya dapat dibaca");
    case EACCES:
    case EPERM:
        return QStringLiteral("tidak ada izin menulis di folder itu");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("foldernya tidak ada");
    case EISDIR:
        return QStringLiteral("nama itu adalah sebuah folder");
    case ENAMETOOLONG:
        return QStringLiteral("nama berkas terlalu panjang");
    case EFBIG:
        return QStringLiteral("berkas terlalu besar untuk disk itu");
    case EIO:
        return QStringLiteral("disk gagal membaca atau menulis");
    default:
        return QStringLiteral("sistem berkas menolak penulisan");
    }
}

QString systemText(int systemError)
{
    char buffer[256] = {};
    // GNU strerror_r returns the text, which may or may not be in buffer.
    return QString::fromLocal8Bit(::strerror_r(systemError, buffer, sizeof buffer));
}

// 0666 less the umask, read without changing it (umask() can only be read by setting it,
// which would race with other threads creating files).
mode_t defaultMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint parsed = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(parsed);
            }
        }
    }
    return 0666 & ~mask;
}

// The mode of the new file: asked for, or kept from our own regular file it replaces.
mode_t modeFor(const QByteArray &target, const std::optional<mode_t> &asked)
{
    if (asked)
        return *asked;
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        return info.st_mode & 07777;
    return defaultMode();
}

// The temporary file's name: hidden, beside the target, short enough for the folder's limit
// whatever the target's own length.
QByteArray temporaryTemplate(const QString &target)
{
    const QFileInfo info(target);
    QByteArray base = QFile::encodeName(info.fileName()).left(200);
    return QFile::encodeName(info.absolutePath()) + "/." + base + ".XXXXXX";
}

bool targetExists(const QByteArray &target)
{
    struct stat info {};
    return ::lstat(target.constData(), &info) == 0;
}

// The temporary file, removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(QByteArray pathTemplate) : path_(std::move(pathTemplate))
    {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !renamed_)
            ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return fd_; }
    const QByteArray &path() const { return path_; }

    // Closes the descriptor and reports the close's own failure (a network file system
    // may report a failed write only here).
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    void markRenamed() { renamed_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

int writeAll(int fd, const QByteArray &contents)
{
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

// The file as the disk now holds it has the size written.
int checkSize(int fd, qsizetype expected)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    return info.st_size == expected ? 0 : EIO;
}

// Makes the rename itself durable; a folder that cannot be synced (some file systems refuse)
// does not undo a save that has already replaced the file.
void syncFolder(const QString &target)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

SafeWriteError::SafeWriteError(const QString &message, int systemError)
    : std::runtime_error(message.toStdString()), errno_(systemError)
{
}

QString saveFailureMessage(const QString &path, int systemError, bool targetExisted)
{
    const QString outcome = targetExisted ? QStringLiteral("berkas yang lama tetap utuh")
                                          : QStringLiteral("tidak ada berkas yang dibuat");
    return QStringLiteral("Berkas %1 tidak dapat disimpan karena %2; %3.\n%4")
        .arg(path, reasonOf(systemError), outcome, systemText(systemError));
}

SafeFileWriter::SafeFileWriter(QString targetPath) : target_(std::move(targetPath)) {}

SafeFileWriter &SafeFileWriter::withMode(mode_t mode)
{
    mode_ = mode;
    return *this;
}

SafeFileWriter &SafeFileWriter::withGroup(gid_t group)
{
    group_ = group;
    return *this;
}

void SafeFileWriter::write(const QByteArray &contents) const
{
    const QByteArray target = QFile::encodeName(QFileInfo(target_).absoluteFilePath());
    const bool existed = targetExists(target);
    const auto fail = [&](int systemError) {
        throw SafeWriteError(saveFailureMessage(target_, systemError, existed), systemError);
    };
    const mode_t mode = modeFor(target, mode_);

    TemporaryFile temporary(temporaryTemplate(target_));
    if (temporary.fd() < 0)
        fail(errno);
    if (group_ && ::fchown(temporary.fd(), uid_t(-1), *group_) != 0)
        fail(errno);
    if (::fchmod(temporary.fd(), mode) != 0)
        fail(errno);
    if (const int error = writeAll(temporary.fd(), contents))
        fail(error);
    if (::fsync(temporary.fd()) != 0)
        fail(errno);
    if (const int error = checkSize(temporary.fd(), contents.size()))
        fail(error);
    if (const int error = temporary.close())
        fail(error);
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        fail(errno);
    temporary.markRenamed();
    syncFolder(target_);
}

void writeFileSafely(const QString &targetPath, const QByteArray &contents)
{
    SafeFileWriter(targetPath).write(contents);
}

} // namespace files
