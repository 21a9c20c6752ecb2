/*
 * Turns the journal entries of one side into counts and latencies per operation kind, then prints
 * both sides next to each other. Only successful operations contribute latencies, and the totals
 * count every kind found in the entries.
 */
#include "Throughput.h"

#include "WorkstationMix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = size_t(std::ceil(q * double(v.size()))) - (q > 0 ? 1 : 0);
    return v[std::min(at, v.size() - 1)];
}

} // namespace

SideFigures figuresOf(const std::vector<JournalEntry> &entries)
{
    SideFigures side;
    std::map<QString, std::vector<double>> latencies;
    for (const JournalEntry &e : entries) {
        // Indexing creates the kind's entry the first time it is seen, so a kind that only failed
        // still appears, with latencies of 0.
        KindFigures &k = side.byKind[e.kind];
        if (e.outcome == Outcome::Done) {
            ++k.done;
            ++side.done;
            latencies[e.kind].push_back(e.ms);
        } else if (e.outcome == Outcome::Conflict) {
            ++k.conflicts;
            ++side.conflicts;
        } else {
            ++k.failures;
            ++side.failures;
        }
    }
    for (auto &[kind, ms] : latencies) {
        side.byKind[kind].medianMs = quantile(ms, 0.5);
        side.byKind[kind].p99Ms = quantile(ms, 0.99);
    }
    return side;
}

double printThroughput(const SideFigures &ours, const SideFigures &plain, double seconds)
{
    std::printf("%-15s | %9s %9s %9s %6s %6s | %9s %9s %9s %6s %6s\n", "operation", "ours/s", "median", "p99",
                "confl", "fail", "plain/s", "median", "p99", "confl", "fail");
    const auto row = [](const KindFigures &k, double s) {
        std::printf("%9.1f %7.2fms %7.2fms %6d %6d", k.done / s, k.medianMs, k.p99Ms, k.conflicts, k.failures);
    };
    // Rows follow the order of kinds::all, and a kind missing from a side prints zeros. Kinds
    // outside that list show up only in the totals.
    for (const QString &kind : kinds::all) {
        const auto o = ours.byKind.find(kind), p = plain.byKind.find(kind);
        std::printf("%-15s | ", qPrintable(kind));
        row(o == ours.byKind.end() ? KindFigures{} : o->second, seconds);
        std::printf(" | ");
        row(p == plain.byKind.end() ? KindFigures{} : p->second, seconds);
        std::printf("\n");
    }
    const double oursRate = ours.done / seconds, plainRate = plain.done / seconds;
    std::printf("all operations  | %9.1f/s, %d lock conflicts, %d failures | %9.1f/s, %d lock conflicts, %d failures\n",
                oursRate, ours.conflicts, ours.failures, plainRate, plain.conflicts, plain.failures);
    // Returns 0 when the baseline completed nothing, instead of dividing by zero.
    return plainRate > 0 ? oursRate / plainRate : 0;
}
