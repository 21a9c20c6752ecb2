#include "InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace instance {

bool InstanceLock::tryAcquire(const QString &path)
{
    if (held())
        return true;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) // a missing or foreign runtime folder, say: not a sign of another copy
        throw std::runtime_error("cannot open the lock file " + path.toStdString() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false; // held: another copy runs
        throw std::runtime_error("cannot lock " + path.toStdString() + ": " + std::strerror(error));
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release()
{
    // The file itself stays: removing it could let two later copies lock different files.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace instance
