/*
 * Wraps Linux Unix-domain SOCK_SEQPACKET sockets used as local pipes. socketPathFor turns a pipe
 * name into a path inside the checked runtime folder; listenAt binds and listens there, while
 * connectTo connects a socket from makeSeqPacketSocket to it. UniqueFd owns each descriptor and
 * closes it when replaced. receiveMessage and sendMessage never block and turn errno into small
 * result kinds. receiveMessage relies on enableCredentials having been called on the receiving
 * socket, and peerUid with isOwnUser checks who is on the other end.
 */
#include "SeqPacketSocket.h"

#include "runtime/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pipes::unixsock {

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    // The self-check keeps reset() from closing the descriptor it is about to take back.
    if (this != &other)
        reset(other.release());
    return *this;
}

// Gives up ownership without closing; from then on the caller must close the descriptor.
int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    // -1 marks an empty holder, so only a real descriptor is closed.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

QString systemError(const char *what)
{
    // Reads errno, so it must be called straight after the failing call, before anything else can
    // change errno.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

QString socketPathFor(const QString &pipeName)
{
    // A slash would place the socket outside the runtime folder.
    if (pipeName.isEmpty() || pipeName.contains(QLatin1Char('/')))
        throw std::runtime_error("invalid pipe name: \"" + pipeName.toStdString() + "\"");
    // A folder that others may enter or write would let them reach or replace the pipe.
    const QString dir = runtimefolder::checkedPath();
    const QString path = dir + QLatin1Char('/') + pipeName;
    // sun_path must also hold the terminating NUL, so a path exactly its size is refused too.
    if (path.toLocal8Bit().size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        throw std::runtime_error("pipe path too long: " + path.toStdString());
    return path;
}

static sockaddr_un addressOf(const QString &path)
{
    // Zero-filled, so the copied path always ends in a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    std::memcpy(address.sun_path, bytes.constData(),
                std::min<size_t>(size_t(bytes.size()), sizeof(address.sun_path) - 1));
    return address;
}

UniqueFd makeSeqPacketSocket()
{
    // An invalid UniqueFd on failure; callers check valid().
    return UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

UniqueFd listenAt(const QString &path)
{
    UniqueFd fd = makeSeqPacketSocket();
    if (!fd.valid())
        throw std::runtime_error(systemError("socket").toStdString());
    const sockaddr_un address = addressOf(path);
    // bind creates the socket file and fails if a file of that name already exists.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error(systemError("bind").toStdString());
    // Nobody can connect before listen(), so the file is the user's own from the start.
    if (::chmod(address.sun_path, 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        // The message is built before unlink, which could change errno.
        const std::string message = systemError("listen").toStdString();
        ::unlink(address.sun_path);
        throw std::runtime_error(message);
    }
    return fd;
}

ConnectResult connectTo(int fd, const QString &path)
{
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return ConnectResult::Connected;
    switch (errno) {
    case ENOENT:
    // ENOENT means there is no socket file; ECONNREFUSED means the file is there but nothing
    // listens on it.
    case ECONNREFUSED:
        return ConnectResult::NobodyListening;
    case EAGAIN:
        // On a nonblocking Unix socket, EAGAIN means the listener's backlog is full.
        return ConnectResult::Busy;
    default:
        return ConnectResult::Failed;
    }
}

bool enableCredentials(int fd)
{
    const int on = 1;
    // With SO_PASSCRED set, each received message carries the sender's credentials as control
    // data. receiveMessage needs this to tell an empty message from the end of the connection.
    return ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
}

long long peerUid(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

bool isOwnUser(long long uid)
{
    return uid == static_cast<long long>(::geteuid());
}

Received receiveMessage(int fd, QByteArray &buffer, int maxSize)
{
    Received result;
    // One byte more than allowed so that an exactly full message is not mistaken for a
    // truncated one; MSG_TRUNC makes recvmsg return the message's real length.
    if (buffer.size() != maxSize + 1)
        buffer.resize(maxSize + 1);
    // Room for exactly one credentials message.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec part{buffer.data(), size_t(buffer.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;

    ssize_t length;
    do {
        // Retried only when interrupted by a signal.
        length = ::recvmsg(fd, &header, MSG_TRUNC | MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (length < 0 && errno == EINTR);

    if (length < 0) {
        // Any error other than "no data yet" is taken as the end of the connection.
        result.kind = (errno == EAGAIN || errno == EWOULDBLOCK) ? Received::NothingYet : Received::Closed;
        return result;
    }
    // Every real message, the empty one included, carries the sender's credentials;
    // the end of the connection carries nothing.
    if (length == 0 && header.msg_controllen == 0) {
        result.kind = Received::Closed;
        return result;
    }
    // With maxSize 100 the buffer is 101 bytes. A 150-byte message reports 150 here and is
    // Oversized, while a 100-byte one passes.
    if (length > maxSize) {
        result.kind = Received::Oversized;
        return result;
    }
    result.kind = Received::Message;
    // Copies only the message's bytes; the buffer is kept at full size for the next call.
    result.message = QByteArray(buffer.constData(), length);
    return result;
}

SendResult sendMessage(int fd, const QByteArray &message)
{
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a vanished peer into EPIPE, which ends up as Broken, instead of
        // raising SIGPIPE.
        sent = ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return SendResult::Sent;
    switch (errno) {
    case EAGAIN:
        return SendResult::WouldBlock;
    case ENOBUFS: // the kernel is short of memory for now
        return SendResult::WouldBlock;
    case EMSGSIZE:
        return SendResult::TooLarge;
    default:
        return SendResult::Broken;
    }
}

bool waitWritable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLOUT, 0};
    // False on timeout or error; poll may also report only POLLERR or POLLHUP, so POLLOUT itself
    // is checked.
    return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & POLLOUT);
}

} // namespace pipes::unixsock
