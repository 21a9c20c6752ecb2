#pragma once

#include <cstdio>

// One line per measure for scripts/bench.sh, which gathers them into one table:
//   RESULT|measure|ours|baseline|ratio
inline void printResult(const char *measure, double ours, double baseline, const char *unit)
{
    std::printf("RESULT|%s|%.2f %s|%.2f %s|%.2f\n", measure, ours, unit, baseline, unit,
                baseline > 0 ? ours / baseline : 0.0);
    std::fflush(stdout);
}
