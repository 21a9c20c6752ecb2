#pragma once

#include "Database.h"

#include <mutex>

namespace fb {

// The attachment a reader keeps between its reads, so that the next read of the same view
// does not attach and detach again: on a branch's link of tens of milliseconds that is
// eight round trips a read. It holds at most one, and only between reads; a read takes it
// for itself and hands it back when it ended well and was not cancelled (a cancel sent to
// an attachment may still stop its next call).
class SpareAttachment {
public:
    ~SpareAttachment();

    // The kept attachment when it was made with these parameters, else nullptr (one kept
    // with other parameters is detached).
    Firebird::IAttachment *take(const ConnectionParams &params);
    // Keeps the attachment for the next read; detaches it when one is kept already or the
    // owner has gone.
    void keep(const ConnectionParams &params, Firebird::IAttachment *attachment);
    // The owner goes: the kept attachment is detached off the caller's thread, any handed
    // back later at once (on the worker that hands it back).
    void close();

private:
    std::mutex mutex_;
    bool closed_ = false;
    ConnectionParams params_;
    Firebird::IAttachment *attachment_ = nullptr;
};

} // namespace fb
