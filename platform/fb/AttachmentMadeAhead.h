#pragma once

#include "Database.h"
#include "Error.h"

#include <condition_variable>
#include <firebird/Interface.h>
#include <memory>
#include <mutex>
#include <optional>

namespace fb {

// An attachment made on a worker thread while the connection's user is busy with something
// else (typing a password, say), so that the open that follows finds it made. What the
// worker makes stays here until take() hands it over; one that nobody takes is detached by
// whichever side finishes last, so nothing stays attached behind a closed connection.
class AttachmentMadeAhead {
public:
    static std::shared_ptr<AttachmentMadeAhead> start(const ConnectionParams &params);

    struct Outcome {
        // Made with the parameters asked for, and the server still answers on it.
        Firebird::IAttachment *attachment = nullptr;
        // The attempt failed while take() waited for it: that failure is the open's own.
        // One that had failed before is stale, and the caller attaches afresh.
        std::optional<Error> error;
    };
    // Waits for the attempt to end and hands over what it made; only the first call gets it.
    Outcome take(const ConnectionParams &params);
    // Nobody will take it: the attachment is detached now, or by the worker once made.
    void abandon();

private:
    explicit AttachmentMadeAhead(const ConnectionParams &params) : params_(params) {}
    void run();
    void finish(Firebird::IAttachment *attachment, std::optional<Error> error);

    const ConnectionParams params_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool abandoned_ = false;
    Firebird::IAttachment *attachment_ = nullptr;
    std::optional<Error> error_;
};

} // namespace fb
