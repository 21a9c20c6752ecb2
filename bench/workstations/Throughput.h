#pragma once

#include "Journal.h"

#include <QString>
#include <map>
#include <vector>

// Operations per second, latency and conflicts of one side (the module or the baseline),
// per kind of operation, from the journals of its workstations.
struct KindFigures {
    int done = 0;
    int conflicts = 0;
    int failures = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

struct SideFigures {
    std::map<QString, KindFigures> byKind;
    int done = 0; // every operation that succeeded, all kinds together
    int conflicts = 0;
    int failures = 0;
};

SideFigures figuresOf(const std::vector<JournalEntry> &entries);

// Prints one side-by-side table per kind and the totals; returns ours / baseline throughput.
double printThroughput(const SideFigures &ours, const SideFigures &plain, double seconds);
