#include "ReadJob.h"

#include "Attach.h"
#include "Client.h"
#include "DatabaseImpl.h"
#include "ReadThreads.h"
#include "SpareAttachment.h"
#include "Transaction.h"

namespace fb {

namespace {

// A worker never shows a login box: a read whose credentials are refused fails as such.
class NeverAsk : public LoginPrompt {
public:
    bool askLogin(ConnectionParams &) override { return false; }
};

// One snapshot for the whole read: a read of several statements (a list and its counts)
// sees the database as it was at one moment, so what they show agrees.
TransactionParams readOnly()
{
    TransactionParams params;
    params.access = TransactionParams::Access::Read;
    params.isolation = TransactionParams::Isolation::Concurrency;
    params.nowait = true;
    return params;
}

} // namespace

ReadJob::ReadJob(const ConnectionParams &params, ReadWork work, std::shared_ptr<SpareAttachment> spare)
    : params_(params), work_(std::move(work)), spare_(std::move(spare))
{
}

void ReadJob::setOnFinished(std::function<void()> onFinished)
{
    std::lock_guard lock(mutex_);
    onFinished_ = std::move(onFinished);
}

bool ReadJob::cancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void ReadJob::cancel()
{
    {
        std::lock_guard lock(mutex_);
        if (cancelled_)
            return;
        cancelled_ = true;
        onFinished_ = nullptr;
    }
    readthreads::runAside([job = shared_from_this()] { job->sendCancelToServer(); });
}

// Raises "operation cancelled" in the statement the worker waits on. It is sent under the
// attachment's lock: the worker withdraws the attachment under that lock before it
// detaches, so a cancel never meets an attachment being torn down on the other thread (the
// client library does not guard that race, and it corrupts its state for good).
void ReadJob::sendCancelToServer()
{
    std::lock_guard lock(attachmentMutex_);
    if (!running_)
        return;
    client::Status status;
    running_->cancelOperation(status.get(), fb_cancel_raise);
}

void ReadJob::run()
{
    if (!cancelled())
        attachAndRead();
    finish();
}

// A kept attachment may have died since its last read (the server restarted): the read then
// runs once more on a new one, and only that one's failure is the read's.
void ReadJob::attachAndRead()
{
    if (Firebird::IAttachment *kept = spare_ ? spare_->take(params_) : nullptr) {
        readOn(kept);
        if (!error_ || error_->kind() != Error::Kind::ConnectionLost || cancelled())
            return;
        error_.reset();
    }
    Firebird::IAttachment *made = nullptr;
    if (guarded([&] { made = attachDatabase(params_); }))
        readOn(made);
}

void ReadJob::readOn(Firebird::IAttachment *attachment)
{
    NeverAsk neverAsk;
    Database db;
    db.setDatabaseName(params_.databaseName);
    db.setUserName(params_.userName);
    db.setPassword(params_.password);
    db.setRole(params_.role);
    db.setLoginPrompt(&neverAsk);
    db.setConnectOnUse(false); // a lost connection is the read's failure, not a new attach
    // The connection owns the attachment before a cancel can reach it: a cancel meanwhile
    // is found by publish(), and nothing done on the way can throw out of this thread.
    db.impl().adopt(attachment);
    if (publish(db.impl().attachment)) {
        db.impl().stopIfCancelled = [this] {
            if (cancelled())
                throw Error(Error::Kind::General, QStringLiteral("Pembacaan dibatalkan."));
        };
        guarded([&] {
            Transaction transaction(db, readOnly());
            ReadContext context{db, transaction};
            result_ = work_(context);
        });
        unpublish();
    }
    close(db);
}

// Closing rolls back the read transaction; the attachment goes back to the spare after a
// read that ended well and was not cancelled, and is detached otherwise. What was read
// stands whatever the detach says: a connection lost meanwhile is gone already.
void ReadJob::close(Database &db)
{
    try {
        if (spare_ && !error_ && !cancelled()) {
            if (Firebird::IAttachment *attachment = db.releaseAttachment())
                spare_->keep(params_, attachment);
        }
        db.close();
    } catch (...) {
    }
}

// Nothing thrown on the worker thread may leave it: the pool would end the process. What
// fails is the read's error, the first one kept.
bool ReadJob::guarded(const std::function<void()> &step)
{
    std::optional<Error> failed;
    try {
        step();
        return true;
    } catch (const Error &e) {
        failed = e;
    } catch (const std::exception &e) {
        failed = Error(Error::Kind::General, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failed = Error(Error::Kind::General, QStringLiteral("Pembacaan data gagal."));
    }
    if (!error_)
        error_ = std::move(failed);
    return false;
}

// A cancel that came before the attachment was published is found here (the flag is set
// before its housekeeping runs); one that comes after finds the attachment published.
bool ReadJob::publish(Firebird::IAttachment *attachment)
{
    std::lock_guard attachmentLock(attachmentMutex_);
    if (cancelled())
        return false;
    attachment->addRef();
    running_ = attachment;
    return true;
}

void ReadJob::unpublish()
{
    std::lock_guard lock(attachmentMutex_);
    client::releaseRef(running_);
}

void ReadJob::finish()
{
    std::lock_guard lock(mutex_);
    if (!cancelled_ && onFinished_)
        onFinished_();
}

} // namespace fb
