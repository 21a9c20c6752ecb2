#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// The middle of a run's times: one slow round on a busy machine does not move it.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work>
double timeMs(Work &&work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}
