#pragma once

#include "LockScreen.h"

#include <QObject>
#include <QPointer>
#include <functional>

class IdleWatch;
class QMainWindow;
class QWidget;

// Locks the screen after a time without input: the main window's content is covered and the
// lock window asks the signed-in user's password. Nothing behind it changes meanwhile (a
// modal dialog open at the lock stays open under it; commands that arrive wait, as they do
// for any modal window) and the right password returns to exactly where the person was.
class ScreenLock : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> mayLock;     // signed in and not ending
        std::function<QString()> userName; // the signed-in user
        LockScreen::Checker checkPassword;
        std::function<void(const QString &action)> record; // "KUNCI" / "BUKA" to the change trail
        std::function<void()> endAfterFailedUnlock;        // the third wrong password
    };

    ScreenLock(QMainWindow *window, Hooks hooks);
    ~ScreenLock() override;

    // Minutes without input before the lock (decimals allowed); 0 turns it off.
    void setIdleMinutes(double minutes);
    // Starts watching (once signed in).
    void arm();
    void disarm();
    bool isLocked() const { return locked_; }

    // Locks at once, as the time without input does.
    void lockNow();

private:
    void cover();
    void uncover();
    void rearm();

    QMainWindow *window_;
    Hooks hooks_;
    IdleWatch *watch_;
    int idleMs_ = 0;
    bool armed_ = false;
    bool locked_ = false;
    QPointer<QWidget> cover_;
};
