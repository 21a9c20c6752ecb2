#pragma once

#include <QThread>
#include <QtGlobal>
#include <memory>

// A TCP proxy of the test's own between the program and the database server, on a free
// port of 127.0.0.1, served by a thread of its own (the test's thread blocks in xdotool and
// waits). stop() closes the port and every connection: the server is then unreachable for
// the program, while other users of the server carry on.
class TcpProxy {
public:
    TcpProxy(const QString &targetHost, quint16 targetPort);
    ~TcpProxy();
    quint16 port() const { return port_; }
    void stop();

    struct Worker;

private:
    QThread thread_;
    Worker *worker_ = nullptr;
    quint16 port_ = 0;
};
