#include "TcpProxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

struct TcpProxy::Worker : QObject {
    QString targetHost;
    quint16 targetPort = 0;
    QTcpServer *server = nullptr;

    quint16 listen()
    {
        server = new QTcpServer(this);
        if (!server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = server->nextPendingConnection())
                forward(client);
        });
        return server->serverPort();
    }

    void forward(QTcpSocket *client)
    {
        client->setParent(this);
        auto *upstream = new QTcpSocket(this);
        const auto pump = [](QTcpSocket *from, QTcpSocket *to) {
            connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
            connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
        };
        pump(client, upstream);
        pump(upstream, client);
        // What the client sent before the server answered is handed on once connected.
        connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
        upstream->connectToHost(targetHost, targetPort);
    }

    void stop()
    {
        server->close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }
};

TcpProxy::TcpProxy(const QString &targetHost, quint16 targetPort)
{
    worker_ = new Worker;
    worker_->targetHost = targetHost;
    worker_->targetPort = targetPort;
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    QMetaObject::invokeMethod(worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the proxy found no free port");
}

TcpProxy::~TcpProxy()
{
    thread_.quit();
    thread_.wait();
}

void TcpProxy::stop()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->stop(); }, Qt::BlockingQueuedConnection);
}
