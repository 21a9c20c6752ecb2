#pragma once

// A TCP relay in front of the database server that cuts one connection in the middle of its
// conversation, as a network that fails would: the n-th connection it accepts is closed on
// both sides once the client has sent a given number of bytes through it. Every other
// connection is relayed whole. It listens on a free port of 127.0.0.1.

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CuttingRelay {
public:
    CuttingRelay(unsigned short serverPort, int connectionToCut, long bytesBeforeCut)
        : serverPort_(serverPort), connectionToCut_(connectionToCut), bytesBeforeCut_(bytesBeforeCut)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(listener_, 16) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the relay cannot listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptAll(); });
    }

    ~CuttingRelay()
    {
        stopping_ = true;
        acceptor_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread &relay : relays_)
            relay.join();
        ::close(listener_);
    }

    CuttingRelay(const CuttingRelay &) = delete;
    CuttingRelay &operator=(const CuttingRelay &) = delete;

    unsigned short port() const { return port_; }
    // Whether the connection was cut (it may have ended before it carried enough).
    bool cut() const { return cut_; }

private:
    static sockaddr_in loopback(unsigned short port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Waits in short steps, so that the destructor's request to stop is seen.
    bool readable(std::vector<pollfd> &fds)
    {
        while (!stopping_) {
            if (::poll(fds.data(), fds.size(), 100) > 0)
                return true;
        }
        return false;
    }

    void acceptAll()
    {
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (int index = 0; readable(fds); ++index) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in address = loopback(serverPort_);
            if (client < 0 || server < 0
                || ::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            const long limit = index == connectionToCut_ ? bytesBeforeCut_ : -1;
            std::lock_guard<std::mutex> lock(mutex_);
            relays_.emplace_back([this, client, server, limit] { relay(client, server, limit); });
        }
    }

    // Copies both ways until either side ends, or until the client has sent limit bytes.
    void relay(int client, int server, long limit)
    {
        std::vector<pollfd> fds{{client, POLLIN, 0}, {server, POLLIN, 0}};
        long fromClient = 0;
        char buffer[16384];
        bool open = true;
        while (open && readable(fds)) {
            for (int side = 0; side < 2 && open; ++side) {
                if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[side].fd, buffer, sizeof buffer);
                open = n > 0 && ::send(fds[1 - side].fd, buffer, size_t(n), MSG_NOSIGNAL) == n;
                if (side == 0 && n > 0)
                    fromClient += n;
            }
            if (limit >= 0 && fromClient >= limit) {
                cut_ = true;
                open = false;
            }
        }
        ::close(client);
        ::close(server);
    }

    const unsigned short serverPort_;
    const int connectionToCut_;
    const long bytesBeforeCut_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> relays_;
};
