#pragma once

#include "Database.h"
#include "Error.h"

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Firebird { class IAttachment; }

namespace fb {

class SpareAttachment;
class Transaction;

// What a read off the window's thread works with: a connection of its own, used by this
// read alone on the worker thread, and a read-only transaction on it.
struct ReadContext {
    Database &db;
    Transaction &transaction;
};

// The work of one read. It runs on a worker thread and must touch nothing of the window's
// thread; what it returns is handed to the window's thread as it is.
using ReadWork = std::function<std::any(ReadContext &)>;

// One read on its own attachment. The worker thread runs it; any thread may cancel it. A
// cancel while the statement runs is sent to the server on the read's attachment (the
// client library is thread-safe per attachment), so the server stops working for nobody;
// a cancel before the attach or before the statement leaves the read undone. With a spare,
// the read takes the attachment kept there instead of attaching, and keeps its own there
// when it ended well.
class ReadJob : public std::enable_shared_from_this<ReadJob> {
public:
    ReadJob(const ConnectionParams &params, ReadWork work, std::shared_ptr<SpareAttachment> spare = {});

    // Worker thread: attaches, reads, rolls back and detaches. Never throws.
    void run();
    // Any thread, and it returns at once: after it, nothing this job finishes is handed on.
    // The cancel itself reaches the server from a housekeeping thread (a link that has gone
    // silent would hold the caller as long as it stays silent). The job must be owned by a
    // shared_ptr.
    void cancel();
    bool cancelled() const;

    // Called once on the worker thread when run() has ended with a result or an error, and
    // not at all after cancel(); it runs under the job's lock, so cancel() returning means
    // it either ran to its end or never will.
    void setOnFinished(std::function<void()> onFinished);

    // Read these only once the job has finished (after the onFinished call).
    const std::any &result() const { return result_; }
    const std::optional<Error> &error() const { return error_; }

private:
    void attachAndRead();
    void readOn(Firebird::IAttachment *attachment);
    void close(Database &db);
    bool guarded(const std::function<void()> &step);
    bool publish(Firebird::IAttachment *attachment);
    void unpublish();
    void finish();

    void sendCancelToServer();

    const ConnectionParams params_;
    const ReadWork work_;
    const std::shared_ptr<SpareAttachment> spare_;
    // Held only for moments: whether the job is cancelled, and whom to tell it finished.
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    // Held around the cancel's call to the server, which may wait on a silent link.
    std::mutex attachmentMutex_;
    // The attachment a cancel goes to while the read runs; the job holds a reference of its
    // own on it, so a cancel never meets a released interface.
    Firebird::IAttachment *running_ = nullptr;
    std::function<void()> onFinished_;
    std::any result_;
    std::optional<Error> error_;
};

} // namespace fb
