#pragma once

#include <functional>
#include <memory>

namespace fb {

class ReadJob;

// The threads that reads off the window's thread run on, for the whole process. At the end
// of the program (the application's aboutToQuit, which the orderly end on SIGTERM also
// reaches) every read still queued or running is cancelled and waited for a short while,
// so no read keeps the program alive nor the server busy.
namespace readthreads {

constexpr int maxThreads = 4;
// Cancels and detaches are quick unless a link has gone silent; several may wait at once.
constexpr int maxAsideThreads = 8;
constexpr int waitAtEndMs = 3000;

void start(const std::shared_ptr<ReadJob> &job);
// Runs a short piece of housekeeping (a cancel sent to the server, a detach) off the
// window's thread, on threads of its own: over a link that has gone silent such a call
// waits as long as the link does, and it must never wait behind, or hold up, a read.
void runAside(std::function<void()> task);
// Cancels every job not yet finished; waits up to waitMs for the threads (the reads' and
// the housekeeping's) to be idle.
// True when they are.
bool cancelAll(int waitMs);

} // namespace readthreads
} // namespace fb
