#include "SignalRoute.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace guard {

namespace {

// The write end, read by the handler; -1 while no route exists.
volatile sig_atomic_t writeFd = -1;

extern "C" void routeSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // Non-blocking: with the pipe full, signals already on their way say enough.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QList<int> SignalRoute::routedSignals() { return {SIGTERM, SIGINT, SIGHUP}; }

SignalRoute::SignalRoute(QObject *parent) : QObject(parent)
{
    if (writeFd >= 0)
        throw std::logic_error("only one signal route per process");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0)
        throw std::runtime_error("cannot create the signal route's socket pair");
    writeFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalRoute::readPending);
    install();
    // Three sigaction calls twice a second, against a library that takes the signals over
    // at a moment we do not see (the first attachment may come in any dialog).
    connect(&watch_, &QTimer::timeout, this, [this] {
        if (!installed())
            install();
    });
    watch_.start(watchIntervalMs);
}

SignalRoute::~SignalRoute()
{
    // Once an end was asked for, the program is ending in order: a repeat that comes while
    // the last steps run (the database client shuts down after this) is absorbed, never
    // the default action that would kill the process with the end half done.
    for (int signalNumber : routedSignals())
        std::signal(signalNumber, received_ ? SIG_IGN : SIG_DFL);
    writeFd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void SignalRoute::install()
{
    struct sigaction action = {};
    action.sa_handler = routeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : routedSignals())
        ::sigaction(signalNumber, &action, nullptr);
}

bool SignalRoute::installed() const
{
    for (int signalNumber : routedSignals()) {
        struct sigaction current = {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != routeSignal)
            return false;
    }
    return true;
}

bool SignalRoute::endRequested()
{
    readPending();
    return received_;
}

void SignalRoute::readPending()
{
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(fds_[1], bytes, sizeof bytes);
        if (n <= 0)
            return; // EAGAIN: all read
        received_ = true;
        for (ssize_t i = 0; i < n; ++i)
            emit signalReceived(bytes[i]);
    }
}

} // namespace guard
