#pragma once

#include <QObject>
#include <QTimer>

// Tells when nobody has touched the keyboard or the mouse of this program for a while: every
// key, click, wheel turn or mouse move in any of its windows starts the wait again.
class IdleWatch : public QObject {
    Q_OBJECT
public:
    explicit IdleWatch(QObject *parent = nullptr);
    ~IdleWatch() override;

    // Starts watching with this wait (0 or less: never idle); again from now on each call.
    void start(int idleMs);
    void stop();
    bool isWatching() const { return timer_.isActive(); }

signals:
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer timer_;
};
