#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace guard {

// Brings SIGTERM, SIGINT and SIGHUP into the event loop: the handler does nothing but write
// the signal's number to one end of a socket pair, and a notifier on the other end emits
// signalReceived on the thread that made the route, where anything may be done safely.
// One route per process.
class SignalRoute : public QObject {
    Q_OBJECT
public:
    explicit SignalRoute(QObject *parent = nullptr); // installs the handlers
    ~SignalRoute() override; // restores the default actions; ignores the signals once one came

    // Installs the handlers again. A library may set handlers of its own when it is first
    // used (the database client does on its first attachment), which would swallow the
    // signals; calling this afterwards takes them back. The route also looks every
    // watchIntervalMs and takes them back itself.
    void install();
    static constexpr int watchIntervalMs = 500;
    // Whether every routed signal still reaches this route's handler.
    bool installed() const;

    static QList<int> routedSignals();

    // Whether a routed signal has arrived, counting one still waiting in the route (which is
    // read and emitted first): for start-up steps that run before any event loop.
    bool endRequested();

signals:
    void signalReceived(int signalNumber);

private:
    void readPending();

    int fds_[2] = {-1, -1};
    QSocketNotifier *notifier_ = nullptr;
    QTimer watch_;
    bool received_ = false;
};

} // namespace guard
