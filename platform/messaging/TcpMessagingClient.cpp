#include "TcpMessagingClient.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

namespace messaging {

namespace {
// Enough for a few whole lines; the kernel holds the rest back from a peer that sends more.
constexpr qint64 readBufferBytes = 4 * protocol::maxLineBytes;
// Lines handled per wake-up, so that a flood of lines leaves the event loop time for the user.
constexpr int linesPerWakeUp = 256;
// Errors of one connection written to the log after its one report; a peer that floods
// errors does not flood the log.
constexpr int loggedErrorsPerConnection = 20;
} // namespace

TcpMessagingClient::TcpMessagingClient(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    socket_->setReadBufferSize(readBufferBytes);
    connect(socket_, &QTcpSocket::connected, this, &TcpMessagingClient::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TcpMessagingClient::onReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TcpMessagingClient::onSocketError);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpMessagingClient::onDisconnected);
}

TcpMessagingClient::~TcpMessagingClient()
{
    // No signals to a half-destroyed owner while the socket goes down.
    socket_->disconnect(this);
    flushQueued();
    socket_->abort();
}

void TcpMessagingClient::reportLater(const QString &message)
{
    QTimer::singleShot(0, this, [this, message] { emit errorOccurred(message); });
}

void TcpMessagingClient::connectToServer()
{
    if (!protocol::isValidName(room_) || !protocol::isValidName(userName_)) {
        reportLater(tr("Invalid room or user name"));
        return;
    }
    socket_->abort();
    reader_ = {};
    joined_ = false;
    leaving_ = false;
    errorReported_ = false;
    errorsLogged_ = 0;
    socket_->connectToHost(host_, port_);
}

void TcpMessagingClient::disconnectFromServer()
{
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(protocol::leaveLine());
    joined_ = false;
    leaving_ = true;
    // Sent now: a close or abort that follows at once (the owner going) would otherwise
    // throw away what is still queued, such as the closing view's last message.
    flushQueued();
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState && socket_->state() != QAbstractSocket::ClosingState)
        socket_->abort();
}

void TcpMessagingClient::flushQueued()
{
    const QDeadlineTimer deadline(flushWaitMs);
    while (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left == 0 || !socket_->waitForBytesWritten(int(left)))
            break;
    }
}

bool TcpMessagingClient::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool TcpMessagingClient::sendText(const QString &text)
{
    if (!isConnected())
        return false;
    socket_->write(protocol::messageLine(text));
    return true;
}

void TcpMessagingClient::onConnected()
{
    socket_->write(protocol::joinLine(room_, userName_));
    emit connected();
}

// True for the first error of a connection, which the caller reports; later ones are
// written to the log only.
bool TcpMessagingClient::firstReportOfConnection(const QString &message)
{
    if (!errorReported_) {
        errorReported_ = true;
        return true;
    }
    if (++errorsLogged_ <= loggedErrorsPerConnection)
        qWarning("messaging: %s", qUtf8Printable(message.left(1000)));
    if (errorsLogged_ == loggedErrorsPerConnection)
        qWarning("messaging: further errors of this connection are not logged");
    return false;
}

void TcpMessagingClient::onReadyRead()
{
    if (reader_.overflowed())
        return; // the connection is being dropped
    // Take no more than the reader may hold; the rest waits in the socket.
    reader_.append(socket_->read(protocol::maxLineBytes + 1 - reader_.pendingBytes()));
    int handled = 0;
    while (handled < linesPerWakeUp && !reader_.overflowed()) {
        const auto line = reader_.next();
        if (!line)
            break;
        handleLine(*line);
        ++handled;
    }
    if (reader_.overflowed()) {
        socket_->abort();
        const QString message = tr("The server sent a line that is too long");
        if (firstReportOfConnection(message))
            reportLater(message);
        return;
    }
    // More lines or bytes wait: carry on from the event loop.
    if (handled == linesPerWakeUp || socket_->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &TcpMessagingClient::onReadyRead);
}

void TcpMessagingClient::handleLine(const QByteArray &bytes)
{
    const auto line = protocol::parseLine(bytes);
    if (!line)
        return;
    if (line->command == QLatin1String("JOINED")) {
        joined_ = true;
        emit joined();
    } else if (line->command == QLatin1String("FROM")) {
        emit textReceived(line->args.at(0), line->args.at(1));
    } else if (line->command == QLatin1String("ERROR")) {
        // Reported from the event loop: the report may run a modal loop, during which
        // this client must not be inside its own reading.
        if (firstReportOfConnection(line->args.at(0)))
            reportLater(line->args.at(0));
    }
}

void TcpMessagingClient::onSocketError()
{
    // The server closing after our own leave request is the expected end, not a fault.
    if (leaving_ && socket_->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    if (firstReportOfConnection(socket_->errorString()))
        emit errorOccurred(socket_->errorString());
}

void TcpMessagingClient::onDisconnected()
{
    joined_ = false;
    emit disconnected();
}

} // namespace messaging
