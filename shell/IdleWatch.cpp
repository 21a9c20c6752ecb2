/*
 * Emits idle once no keyboard, mouse, wheel, touch or tablet input has reached the application for
 * the given wait. A single-shot timer emits idle on timeout. The application-wide filter restarts
 * it only while it is active, so input never re-arms a stopped or already fired watch.
 */
#include "IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

IdleWatch::IdleWatch(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleWatch::idle);
    // On the application, so input to every window (a dialog, the preview) counts.
    QCoreApplication::instance()->installEventFilter(this);
}

IdleWatch::~IdleWatch()
{
    // The application object may already be destroyed when this is.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void IdleWatch::start(int idleMs)
{
    // With no positive wait, any running watch ends and idle is never emitted.
    if (idleMs <= 0) {
        stop();
        return;
    }
    timer_.start(idleMs);
}

void IdleWatch::stop() { timer_.stop(); }

bool IdleWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (timer_.isActive() && isInput(event->type()))
        timer_.start(); // the same wait, from this input on
    // Input is only observed, never consumed.
    return QObject::eventFilter(watched, event);
}
