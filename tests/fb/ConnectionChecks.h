#pragma once

// What the connection tests share: a login prompt that counts its calls, a server that
// accepts and never answers, and reads of the server's attachments and rows.

#include "Holder.h"
#include "fb/Error.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <QTest>
#include <memory>

using fb::Error;

// Stands in for the "Database login" dialog: counts calls and answers as told.
struct StubPrompt : fb::LoginPrompt {
    bool accept = true;
    QString password;
    int calls = 0;
    QString passwordShown;
    bool askLogin(fb::ConnectionParams &params) override
    {
        ++calls;
        passwordShown = params.password;
        params.password = password;
        return accept;
    }
};

// Takes every connection on a free port and never answers; counts them. Its own thread
// accepts, so attempts are counted while the test's thread waits in the client library.
class SilentServer {
public:
    SilentServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(listener_, 8) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the silent server cannot listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptUntilStopped(); });
    }
    ~SilentServer()
    {
        stop_ = true;
        acceptor_.join();
        for (int fd : taken_)
            ::close(fd);
        ::close(listener_);
    }
    quint16 port() const { return port_; }
    int connectionsTaken()
    {
        std::lock_guard lock(mutex_);
        return int(taken_.size());
    }

private:
    void acceptUntilStopped()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            std::lock_guard lock(mutex_);
            if (fd >= 0)
                taken_.push_back(fd); // kept open, never answered
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<int> taken_;
    std::thread acceptor_;
};

// Attachments of clients other than the one asking (the test database's own isql).
inline int otherAttachments(const TestDatabase &tdb)
{
    return tdb.scalar("select count(*) from mon$attachments where mon$system_flag = 0 "
                      "and mon$attachment_id <> current_connection")
        .toInt();
}

inline QString otherAttachmentId(const TestDatabase &tdb)
{
    return tdb.scalar("select max(mon$attachment_id) from mon$attachments where mon$system_flag = 0 "
                      "and mon$attachment_id <> current_connection");
}

inline QString connectionIdOf(fb::Database &db, fb::Transaction &tr)
{
    fb::Query q(db, tr);
    q.setSql("select current_connection from rdb$database");
    q.execute();
    return q.value(0, 0).toString();
}

inline int countDokter(fb::Database &db, fb::Transaction &tr)
{
    fb::Query q(db, tr);
    q.setSql("select count(*) from dokter");
    q.execute();
    return q.value(0, 0).toInt();
}
