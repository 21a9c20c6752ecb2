/*
 * Relays loopback TCP connections through one poll thread that holds every chunk for a fixed delay
 * in each direction and counts client turns. The constructor binds a listener and starts run().
 * run() accepts clients, opens a matching connection to the target port, queues each read as a
 * Chunk stamped with its due time, writes chunks once due, and drops a Link once both sides have
 * ended and drained. The destructor wakes the thread through a pipe and joins it, while the caller
 * reads and resets the atomic counters from its own thread.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One read's bytes and the moment they may be passed on; since the delay is fixed and the clock
// steady, due times in a queue never decrease.
struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes;
};

// One direction of a connection: what was read from `from`, waiting to be written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> held;
    bool ended = false; // `from` closed; `to` is shut once the held chunks are out
};

struct Link {
    Direction up;   // client to server
    Direction down; // server to client
    // lastWasUp tells whether the newest data on the link came from the client, and anyUp whether
    // the client has sent at all; together they decide when a client read starts a new round trip.
    bool lastWasUp = false;
    bool anyUp = false;
    bool finished() const { return up.ended && down.ended && up.held.empty() && down.held.empty(); }
    // Both directions share the same two sockets (up.from is down.to, up.to is down.from), so
    // closing the up pair closes each socket once.
    ~Link()
    {
        ::close(up.from);
        ::close(up.to);
    }
};

void setNoDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int connectLoopback(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    setNoDelay(fd);
    return fd;
}

void writeAll(int fd, const std::vector<char> &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return; // the peer is gone; its read side reports the end
        done += size_t(n);
    }
}

// Reads what is there into the direction's queue; false at the end of the stream.
bool readInto(Direction &d, int delayMs)
{
    // At most 64 KiB per read; a larger burst becomes several chunks, each due at its own read
    // time plus the delay.
    std::vector<char> buffer(65536);
    const ssize_t n = ::read(d.from, buffer.data(), buffer.size());
    if (n <= 0)
        return false;
    buffer.resize(size_t(n));
    d.held.push_back({Clock::now() + std::chrono::milliseconds(delayMs), std::move(buffer)});
    return true;
}

void deliverDue(Direction &d)
{
    const auto now = Clock::now();
    while (!d.held.empty() && d.held.front().due <= now) {
        writeAll(d.to, d.held.front().bytes);
        d.held.pop_front();
    }
    // Half-closes toward the peer only once the queue is drained, so data read before the end
    // still arrives, late but complete.
    if (d.ended && d.held.empty())
        ::shutdown(d.to, SHUT_WR);
}

int msUntilNextDue(const std::vector<std::unique_ptr<Link>> &links)
{
    auto next = Clock::time_point::max();
    for (const auto &l : links)
        for (const Direction *d : {&l->up, &l->down})
            if (!d->held.empty() && d->held.front().due < next)
                next = d->held.front().due;
    if (next == Clock::time_point::max())
        return 200;
    // Rounded up: a chunk due in 4.6 ms truncates to 4 and waits 5, so poll wakes after the chunk
    // is due rather than just before; with nothing held, poll wakes every 200 ms anyway.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait < 0 ? 0 : int(wait) + 1;
}

// BENCH_RT_TRACE=1 prints each round trip: the connection and the operation codes of the
// client's packets, where the link is not encrypted.
void traceTurn(size_t connection, const std::vector<char> &bytes)
{
    static const bool on = std::getenv("BENCH_RT_TRACE") != nullptr;
    if (!on)
        return;
    std::fprintf(stderr, "  turn on connection %zu, %zu bytes:", connection, bytes.size());
    for (size_t i = 0; i < bytes.size() && i < 16; ++i)
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(bytes[i]));
    std::fprintf(stderr, "\n");
}

} // namespace

DelayProxy::DelayProxy(std::uint16_t targetPort, int delayMs)
    : targetPort_(targetPort)
    , delayMs_(delayMs)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
    // back.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &length) != 0
        || ::pipe(wakeFds_) != 0)
        throw std::runtime_error("delay proxy: cannot listen on the loopback interface");
    port_ = ntohs(addr.sin_port);
    // Started last, once every descriptor and port_ are set, since run() reads them from the new
    // thread.
    thread_ = std::thread([this] { run(); });
}

DelayProxy::~DelayProxy()
{
    // Any byte on the wake pipe ends run()'s loop; its links vector goes out of scope with it,
    // closing every proxied socket before join returns.
    const char stop = 0;
    (void)::write(wakeFds_[1], &stop, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

void DelayProxy::resetCounts()
{
    roundTrips_ = 0;
    connections_ = 0;
}

void DelayProxy::run()
{
    std::vector<std::unique_ptr<Link>> links;
    for (;;) {
        // Index 0 is the wake pipe, 1 the listener, then 2+2i and 3+2i are link i's client and
        // server reads; an ended direction gets -1 so poll skips it.
        std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (const auto &l : links) {
            fds.push_back({l->up.ended ? -1 : l->up.from, POLLIN, 0});
            fds.push_back({l->down.ended ? -1 : l->down.from, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), msUntilNextDue(links));
        if (fds[0].revents)
            break;
        for (size_t i = 0; i < links.size(); ++i) {
            Link &l = *links[i];
            if (fds[2 + 2 * i].revents) {
                if (!readInto(l.up, delayMs_)) {
                    l.up.ended = true;
                } else {
                    // The client speaks again after the server did: it waited for an answer.
                    if (!l.anyUp || !l.lastWasUp) {
                        // For example, the client sends A and then more of the same request (one
                        // trip), the server answers, and the client sends B, which counts a second
                        // trip.
                        ++roundTrips_;
                        traceTurn(i, l.up.held.back().bytes);
                    }
                    l.anyUp = l.lastWasUp = true;
                }
            }
            if (fds[3 + 2 * i].revents) {
                if (!readInto(l.down, delayMs_))
                    l.down.ended = true;
                else
                    l.lastWasUp = false;
            }
        }
        // Accepted after the link loop, because the new link has no entries in this round's fds
        // and would otherwise be indexed past their end.
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(listenFd_, nullptr, nullptr);
            const int server = client >= 0 ? connectLoopback(targetPort_) : -1;
            if (server < 0) {
                if (client >= 0)
                    ::close(client);
            } else {
                setNoDelay(client);
                auto l = std::make_unique<Link>();
                l->up.from = l->down.to = client;
                l->up.to = l->down.from = server;
                links.push_back(std::move(l));
                ++connections_;
            }
        }
        for (const auto &l : links) {
            deliverDue(l->up);
            deliverDue(l->down);
        }
        std::erase_if(links, [](const auto &l) { return l->finished(); });
    }
}
