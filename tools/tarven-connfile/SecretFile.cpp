#include "SecretFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error systemError(const QString &what)
{
    return std::runtime_error(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

gid_t groupId(const QString &group)
{
    const QByteArray name = group.toLocal8Bit();
    errno = 0;
    const struct group *entry = ::getgrnam(name.constData());
    if (!entry)
        throw std::runtime_error(QStringLiteral("unknown group %1").arg(group).toStdString());
    return entry->gr_gid;
}

void writeAll(int fd, const QByteArray &content, const QString &path)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw systemError(QStringLiteral("cannot write %1").arg(path));
        done += n;
    }
}

// Removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    QByteArray path;
    int fd = -1;
    bool kept = false;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!kept)
            ::unlink(path.constData());
    }
};

} // namespace

void writeSecretFile(const QString &path, const QByteArray &content, const QString &group)
{
    const mode_t mode = group.isEmpty() ? 0600 : 0640;
    const gid_t gid = group.isEmpty() ? gid_t(-1) : groupId(group);
    TemporaryFile temporary;
    temporary.path = (path + QStringLiteral(".XXXXXX")).toLocal8Bit();
    // mkstemp creates the file with mode 0600 whatever the umask.
    temporary.fd = ::mkostemp(temporary.path.data(), O_CLOEXEC);
    if (temporary.fd < 0) {
        temporary.kept = true; // nothing was created
        throw systemError(QStringLiteral("cannot create a file beside %1").arg(path));
    }
    if (gid != gid_t(-1) && ::fchown(temporary.fd, uid_t(-1), gid) != 0)
        throw systemError(QStringLiteral("cannot give %1 to group %2").arg(path, group));
    if (::fchmod(temporary.fd, mode) != 0)
        throw systemError(QStringLiteral("cannot set the mode of %1").arg(path));
    writeAll(temporary.fd, content, path);
    if (::fsync(temporary.fd) != 0)
        throw systemError(QStringLiteral("cannot write %1").arg(path));
    if (::rename(temporary.path.constData(), path.toLocal8Bit().constData()) != 0)
        throw systemError(QStringLiteral("cannot replace %1").arg(path));
    temporary.kept = true;
}
