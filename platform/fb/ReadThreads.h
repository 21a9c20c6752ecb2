#pragma once

#include <memory>

namespace fb {

class ReadJob;

// The threads that reads off the window's thread run on, for the whole process. At the end
// of the program (the application's aboutToQuit, which the orderly end on SIGTERM also
// reaches) every read still queued or running is cancelled and waited for a short while,
// so no read keeps the program alive nor the server busy.
namespace readthreads {

constexpr int maxThreads = 4;
constexpr int waitAtEndMs = 3000;

void start(const std::shared_ptr<ReadJob> &job);
// Cancels every job not yet finished; waits up to waitMs for the threads to be idle.
// True when they are.
bool cancelAll(int waitMs);

} // namespace readthreads
} // namespace fb
