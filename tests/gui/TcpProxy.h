#pragma once

#include <QString>
#include <QThread>
#include <QtGlobal>
#include <memory>

// A TCP proxy of the test's own between the program and the database server, on a free
// port of 127.0.0.1, served by a thread of its own (the test's thread blocks in xdotool and
// waits). stop() closes the port and every connection: the server is then unreachable for
// the program, while other users of the server carry on. hold() keeps the connections open
// but hands on nothing until release(): a read the program starts meanwhile cannot end.
// Every call is safe from any thread.
class TcpProxy {
public:
    TcpProxy(const QString &targetHost, quint16 targetPort);
    ~TcpProxy();
    quint16 port() const { return port_; }
    // The host part of a Firebird database name that reaches the server through the proxy.
    QString databaseHost() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }
    void stop();
    // The server seems down: every connection is closed, and each new one is closed as soon
    // as it is accepted (the client then reports a rejected connection), until mend().
    void cut();
    void mend();
    // From now on no byte is handed on in either direction (new connections included);
    // what arrives is kept.
    void hold();
    // Hands on what was kept, each direction in the order it came, then forwards as before.
    void release();
    // The bytes the program has sent towards the server that the hold keeps back: more
    // than none means the program waits on a request that cannot be answered.
    qint64 heldBytesTowardServer() const;

    struct Worker;

private:
    QThread thread_;
    Worker *worker_ = nullptr;
    quint16 port_ = 0;
};
