#pragma once

// A TCP proxy on the loopback interface that makes a link slow: every chunk read from
// either side is held for the delay before it is passed on, as over a link of
// 2 x delay of round-trip time. It counts the round trips of its connections: a client's
// send that follows data from the server (or is its first send) waits for the link twice.
#include <atomic>
#include <cstdint>
#include <thread>

class DelayProxy {
public:
    // Listens on a free loopback port and forwards each connection to targetPort.
    DelayProxy(std::uint16_t targetPort, int delayMs);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    std::uint16_t port() const { return port_; }
    // Round trips and connections since the last reset, over every connection.
    int roundTrips() const { return roundTrips_.load(); }
    int connections() const { return connections_.load(); }
    void resetCounts();

private:
    void run();

    std::uint16_t targetPort_;
    int delayMs_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<int> roundTrips_{0};
    std::atomic<int> connections_{0};
    std::thread thread_;
};
