#pragma once

// What the command pipe tests share: real Unix sockets, server and clients in this process,
// plus bare sockets for clients that misbehave; a private runtime folder, a fresh server for
// each test and what it received.

#include "RawSeqPacketClient.h"
#include "pipes/PipeClient.h"
#include "pipes/PipeServer.h"
#include "runtime/RuntimeFolder.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <cstring>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using pipes::PipeClient;
using pipes::PipeServer;

inline constexpr int kDeliveryTimeoutMs = 20000;

// Client i sends "i:j:" padded with x to `size` bytes, for j = 0..count-1.
inline QByteArray numbered(int client, int index, int size)
{
    QByteArray message = QByteArray::number(client) + ':' + QByteArray::number(index) + ':';
    if (message.size() < size)
        message.append(size - message.size(), 'x');
    return message;
}

// Each test starts with a fresh runtime folder and no server; startServer() records every message.
class PipeFixture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    QString freshName() { return QStringLiteral("tst-pipe-%1").arg(++counter_); }
    QString pathOf(const QString &name) const { return runtimeDir_.path() + QLatin1Char('/') + name; }
    void startServer();
    std::unique_ptr<PipeClient> connectedClient();

    QTemporaryDir runtimeDir_;
    int counter_ = 0;
    std::unique_ptr<PipeServer> server_;
    QList<QByteArray> received_;
};
