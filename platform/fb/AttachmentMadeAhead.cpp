/*
 * Runs one attach on the global thread pool and keeps its result behind a mutex and condition
 * variable until take() collects it or abandon() gives it up. The abandoned_ flag decides who
 * detaches: if it is set before the worker finishes, finish() detaches; otherwise take() or
 * abandon() does. take() also checks that the parameters match and that the server answers, and it
 * drops an attachment that fails either test.
 */
#include "AttachmentMadeAhead.h"

#include "Attach.h"
#include "Client.h"

#include <QThreadPool>
#include <utility>

namespace fb {

namespace {
// One round trip: an attachment made a while ago may have lost its server since.
bool serverAnswers(Firebird::IAttachment *attachment)
{
    client::Status status;
    attachment->ping(status.get());
    return !status.failed();
}
} // namespace

std::shared_ptr<AttachmentMadeAhead> AttachmentMadeAhead::start(const ConnectionParams &params)
{
    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<AttachmentMadeAhead> ahead(new AttachmentMadeAhead(params));
    // The worker holds its own reference: an abandoned attempt still ends and detaches.
    // The application waits for the pool's workers before it ends.
    QThreadPool::globalInstance()->start([ahead] { ahead->run(); });
    return ahead;
}

void AttachmentMadeAhead::run()
{
    Firebird::IAttachment *attachment = nullptr;
    std::optional<Error> error;
    try {
        attachment = attachDatabase(params_);
    } catch (const Error &e) {
        error = e;
    }
    finish(attachment, std::move(error));
}

void AttachmentMadeAhead::finish(Firebird::IAttachment *attachment, std::optional<Error> error)
{
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        error_ = std::move(error);
        // Once abandoned, the attachment stays in the local pointer and is detached below, outside
        // the lock.
        if (!abandoned_) {
            attachment_ = attachment;
            attachment = nullptr;
        }
    }
    finished_.notify_all();
    if (attachment)
        detachDatabase(attachment);
}

AttachmentMadeAhead::Outcome AttachmentMadeAhead::take(const ConnectionParams &params)
{
    std::unique_lock lock(mutex_);
    const bool waited = !done_;
    finished_.wait(lock, [this] { return done_; });
    abandoned_ = true;
    Firebird::IAttachment *attachment = std::exchange(attachment_, nullptr);
    const std::optional<Error> error = waited ? error_ : std::nullopt;
    lock.unlock();
    if (!attachment)
        return {nullptr, sameConnection(params, params_) ? error : std::nullopt};
    // An attachment that does not match, or whose ping fails, is detached and the outcome is
    // empty, so the caller attaches afresh.
    if (!sameConnection(params, params_) || !serverAnswers(attachment)) {
        detachDatabase(attachment);
        return {};
    }
    return {attachment, {}};
}

void AttachmentMadeAhead::abandon()
{
    Firebird::IAttachment *attachment = nullptr;
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        attachment = std::exchange(attachment_, nullptr);
    }
    if (attachment)
        detachDatabase(attachment);
}

} // namespace fb
