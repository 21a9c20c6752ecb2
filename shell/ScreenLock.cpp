#include "ScreenLock.h"

#include "IdleWatch.h"

#include "guard/Guard.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPalette>
#include <QTimer>
#include <cmath>

namespace {

// An opaque panel over the main window's content, kept to its size, so nothing of the hosted
// view (a grid's rows, a typed row) can be read while the lock window is up, also when the
// window manager lets someone move the lock aside.
class Cover : public QWidget {
public:
    explicit Cover(QWidget *covered) : QWidget(covered)
    {
        setObjectName("lockCover");
        setAutoFillBackground(true);
        QPalette plain = palette();
        plain.setColor(QPalette::Window, plain.color(QPalette::Dark));
        setPalette(plain);
        setGeometry(covered->rect());
        covered->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget *>(watched)->rect());
        if (watched == parent() && event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); }); // stays on top of anything added
        return false;
    }
};

} // namespace

ScreenLock::ScreenLock(QMainWindow *window, Hooks hooks)
    : QObject(window), window_(window), hooks_(std::move(hooks)), watch_(new IdleWatch(this))
{
    connect(watch_, &IdleWatch::idle, this, [this] { guard::guarded([&] { lockNow(); }); });
}

ScreenLock::~ScreenLock() = default;

void ScreenLock::setIdleMinutes(double minutes)
{
    idleMs_ = minutes > 0 ? int(std::lround(minutes * 60 * 1000)) : 0;
    if (armed_)
        rearm();
}

void ScreenLock::arm()
{
    armed_ = true;
    rearm();
}

void ScreenLock::disarm()
{
    armed_ = false;
    watch_->stop();
}

void ScreenLock::rearm()
{
    if (armed_ && !locked_)
        watch_->start(idleMs_);
}

void ScreenLock::lockNow()
{
    if (locked_ || !hooks_.mayLock())
        return;
    locked_ = true;
    watch_->stop();
    // A popup (a context menu, a name completer's list) would stay above the lock and take
    // its keys: closed, as a click elsewhere would.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    // Whatever had the keyboard gets it back when the lock opens.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QString user = hooks_.userName();
    cover();
    LockScreen lock(user, hooks_.checkPassword, window_);
    // Recorded once the lock shows: with the server slow or away the screen is locked first.
    QTimer::singleShot(0, &lock, [this] { hooks_.record(QStringLiteral("KUNCI")); });
    const bool opened = lock.exec() == QDialog::Accepted;
    if (opened) {
        hooks_.record(QStringLiteral("BUKA"));
        uncover();
        locked_ = false;
        if (focus) {
            focus->activateWindow();
            focus->setFocus(Qt::OtherFocusReason);
        }
        rearm();
        return;
    }
    // Closed from outside (the program ends) or by the third wrong password: the content
    // stays covered to the end.
    if (lock.tooManyWrong())
        hooks_.endAfterFailedUnlock();
}

void ScreenLock::cover()
{
    if (!cover_ && window_->centralWidget())
        cover_ = new Cover(window_->centralWidget());
}

void ScreenLock::uncover() { delete cover_; }
