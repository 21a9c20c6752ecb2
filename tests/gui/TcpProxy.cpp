/*
 * Runs a TCP relay whose Worker lives on thread_; its fields are touched only on that thread. Each
 * public call runs a lambda there with a blocking queued call, so the caller returns only once the
 * worker has done it. Every accepted client gets an upstream socket and two links, one per
 * direction, and pass() moves a link's bytes unless held or the far side is not yet connected.
 * cut() and mend() decide whether new clients are forwarded or dropped.
 */
#include "TcpProxy.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>
#include <vector>

struct TcpProxy::Worker : QObject {
    QString targetHost;
    quint16 targetPort = 0;
    QTcpServer *server = nullptr;
    bool held = false;
    bool cutOff = false;

    // One direction of one connection.
    struct Link {
        QPointer<QTcpSocket> from;
        QPointer<QTcpSocket> to;
        bool towardServer = false;
    };
    // Entries are never removed; their QPointers turn null once a socket is deleted, and the loops
    // below skip those.
    std::vector<Link> links;

    ~Worker() override
    {
        // The sockets go with this object; none may reach the handlers below on its way.
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->disconnect();
    }

    quint16 listen()
    {
        server = new QTcpServer(this);
        // Port 0 lets the system choose a free port; returning 0 tells the constructor that
        // listening failed.
        if (!server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several clients, so all pending ones are
            // taken.
            while (QTcpSocket *client = server->nextPendingConnection()) {
                if (!cutOff) {
                    forward(client);
                    continue;
                }
                client->abort();
                client->deleteLater();
            }
        });
        return server->serverPort();
    }

    void forward(QTcpSocket *client)
    {
        // Reparented to the worker so abortAll() and the destructor find it among the children.
        client->setParent(this);
        auto *upstream = new QTcpSocket(this);
        link(client, upstream, true);
        link(upstream, client, false);
        // What the client sent before the server answered is handed on once connected.
        connect(upstream, &QTcpSocket::connected, this, [this, client, upstream] { pass(client, upstream); });
        upstream->connectToHost(targetHost, targetPort);
    }

    void link(QTcpSocket *from, QTcpSocket *to, bool towardServer)
    {
        links.push_back({from, to, towardServer});
        connect(from, &QTcpSocket::readyRead, this, [this, from, to] { pass(from, to); });
        // A disconnect also calls pass(), so the last bytes and then the close are handed on.
        connect(from, &QTcpSocket::disconnected, this, [this, from, to] { pass(from, to); });
    }

    // Hands on what `from` sent, and its close after the last of it; while held, or while
    // `to` is not connected yet, the bytes wait in `from`.
    void pass(QTcpSocket *from, QTcpSocket *to)
    {
        // Skipped bytes stay in from's buffer; readyRead is not raised again for them, hence the
        // explicit pass() calls in release() and on connected.
        if (held || to->state() != QAbstractSocket::ConnectedState)
            return;
        to->write(from->readAll());
        if (from->state() == QAbstractSocket::UnconnectedState)
            to->disconnectFromHost();
    }

    void release()
    {
        // Cleared first, since pass() returns at once while held.
        held = false;
        for (const Link &l : links)
            if (l.from && l.to)
                pass(l.from, l.to);
    }

    qint64 heldBytesTowardServer() const
    {
        qint64 bytes = 0;
        for (const Link &l : links)
            if (l.towardServer && l.from)
                bytes += l.from->bytesAvailable();
        return bytes;
    }

    void abortAll()
    {
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

    void stop()
    {
        server->close();
        abortAll();
    }
};

TcpProxy::TcpProxy(const QString &targetHost, quint16 targetPort)
{
    worker_ = new Worker;
    worker_->targetHost = targetHost;
    worker_->targetPort = targetPort;
    // Moved before the thread starts, so its handlers and its sockets' events run on that thread.
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    // Blocking, so port_ is set before the constructor checks it.
    QMetaObject::invokeMethod(worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the proxy found no free port");
}

TcpProxy::~TcpProxy()
{
    // Quitting ends the loop; finished then triggers the worker's deleteLater, and wait() blocks
    // until the thread is done.
    thread_.quit();
    thread_.wait();
}

void TcpProxy::stop()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->stop(); }, Qt::BlockingQueuedConnection);
}

void TcpProxy::cut()
{
    QMetaObject::invokeMethod(
        worker_,
        [this] {
            // Set in the same worker call as the abort, so no client accepted in between is
            // forwarded.
            worker_->cutOff = true;
            worker_->abortAll();
        },
        Qt::BlockingQueuedConnection);
}

void TcpProxy::mend()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->cutOff = false; }, Qt::BlockingQueuedConnection);
}

void TcpProxy::hold()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->held = true; }, Qt::BlockingQueuedConnection);
}

void TcpProxy::release()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->release(); }, Qt::BlockingQueuedConnection);
}

qint64 TcpProxy::heldBytesTowardServer() const
{
    qint64 bytes = 0;
    // Capturing bytes by reference holds because the call waits until the lambda has run.
    QMetaObject::invokeMethod(worker_, [this, &bytes] { bytes = worker_->heldBytesTowardServer(); },
                              Qt::BlockingQueuedConnection);
    return bytes;
}
