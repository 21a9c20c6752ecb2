#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Ends the program in order from whatever state it is in when asked (a signal from the
// desktop's logout, a shutdown, an administrator's kill). Every popup menu is closed, and
// every modal window as its Cancel would close it; once the handlers that opened them have returned and the
// main loop runs with nothing above it, `finish` runs once. Asking again changes nothing.
class OrderlyEnd : public QObject {
    Q_OBJECT
public:
    // ready: whether the program has come far enough for `finish` (signed in and in its
    // main loop); until then modal windows are still closed, so a sign-in ends by Cancel.
    OrderlyEnd(std::function<bool()> ready, std::function<void()> finish, QObject *parent = nullptr);

    void request();
    bool requested() const { return requested_; }

    static constexpr int stepIntervalMs = 50;

private:
    void step();

    std::function<bool()> ready_;
    std::function<void()> finish_;
    bool requested_ = false;
    bool finished_ = false;
    QTimer timer_;
};
