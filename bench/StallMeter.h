#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest time the window's event loop did not answer while `until` is false: the
// longest gap between the ticks of a 5 ms timer on this thread, the last gap included.
template <typename Until>
double longestStallMs(Until until)
{
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QElapsedTimer since;
    double longest = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, double(since.nsecsElapsed()) / 1e6);
        since.restart();
    });
    since.start();
    heartbeat.start();
    while (!until())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return std::max(longest, double(since.nsecsElapsed()) / 1e6);
}
