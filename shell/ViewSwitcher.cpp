#include "ViewSwitcher.h"

#include <QApplication>
#include <QThread>

namespace {
// QApplication::exec is loop level 1; a deeper level is a loop some handler opened.
constexpr int mainLoopLevel = 1;
} // namespace

ViewSwitcher::ViewSwitcher(Apply apply, QObject *parent)
    : QObject(parent), apply_(std::move(apply))
{
    retry_.setSingleShot(true);
    retry_.setInterval(retryIntervalMs);
    connect(&retry_, &QTimer::timeout, this, &ViewSwitcher::applyWhenFree);
}

bool ViewSwitcher::modalLoopRunning()
{
    return QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > mainLoopLevel;
}

void ViewSwitcher::submit(int number, bool hostsView)
{
    if (hostsView)
        pendingView_ = number;
    pending_ = true;
    if (QThread::currentThread()->loopLevel() == 0 && !scheduled_ && !retry_.isActive()) {
        applyWhenFree();
        return;
    }
    if (scheduled_ || retry_.isActive())
        return;
    // From the event loop, after the sender's handler and the rest of the burst.
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        scheduled_ = false;
        applyWhenFree();
    }, Qt::QueuedConnection);
}

void ViewSwitcher::dropPending()
{
    pendingView_.reset();
    pending_ = false;
    retry_.stop();
}

void ViewSwitcher::applyWhenFree()
{
    if (!pending_)
        return;
    if (applying_ || modalLoopRunning()) {
        retry_.start(); // a timer, not a busy loop: modal loops may last for minutes
        return;
    }
    const std::optional<int> view = pendingView_;
    pendingView_.reset();
    pending_ = false;
    applying_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{applying_};
    apply_(view);
}
