#include "BackgroundReader.h"

#include "Attach.h"
#include "ReadThreads.h"

namespace fb {

BackgroundReader::BackgroundReader(QObject *owner) : QObject(owner) {}

// Nothing here waits: the cancels and the detach of the kept attachment go to housekeeping
// threads, so a view over a link that has gone silent still goes at once.
BackgroundReader::~BackgroundReader()
{
    for (auto &[channel, request] : newest_) {
        if (request.job)
            request.job->cancel();
    }
    spare_->close();
}

quint64 BackgroundReader::request(Database &holder, int channel, ReadWork work, Apply apply, Fail failed)
{
    drop(channel);
    const quint64 id = ++lastId_;
    Request &request = newest_[channel];
    request = Request{};
    request.id = id;
    request.holder = &holder;
    request.sentWith = holder.params();
    request.work = std::move(work);
    request.apply = std::move(apply);
    request.failed = std::move(failed);

    // The prompt runs an event loop of its own: the owner may go, or a newer request come.
    const QPointer<BackgroundReader> alive(this);
    const bool loginSettled = holder.askLoginBeforeConnect();
    if (!alive || !isNewest(channel, id))
        return id;
    if (!loginSettled)
        failWithoutRead(channel, holder.loginCancelledError());
    else
        dispatch(channel);
    return id;
}

bool BackgroundReader::isNewest(int channel, quint64 id) const
{
    const auto found = newest_.find(channel);
    return found != newest_.end() && found->second.id == id;
}

void BackgroundReader::dispatch(int channel)
{
    Request &request = newest_.at(channel);
    if (request.holder)
        request.sentWith = request.holder->params();
    request.job = std::make_shared<ReadJob>(request.sentWith, request.work, spare_);
    // The call runs under the job's lock, and the destructor cancels under that lock first:
    // the pointer is alive whenever the event is posted, and Qt drops an event whose
    // receiver is destroyed before it is handled.
    const quint64 id = request.id;
    request.job->setOnFinished([this, channel, id] {
        QMetaObject::invokeMethod(this, [this, channel, id] { finished(channel, id); }, Qt::QueuedConnection);
    });
    readthreads::start(request.job);
}

// Handed on from the event loop like any outcome, never from inside request().
void BackgroundReader::failWithoutRead(int channel, Error error)
{
    Request &request = newest_.at(channel);
    request.loginFailure = std::move(error);
    const quint64 id = request.id;
    QMetaObject::invokeMethod(this, [this, channel, id] { finished(channel, id); }, Qt::QueuedConnection);
}

void BackgroundReader::finished(int channel, quint64 id)
{
    if (!isNewest(channel, id))
        return; // superseded or cancelled: whatever it brought is nobody's
    Request &request = newest_.at(channel);
    if (!request.loginFailure && request.job->error() && retriedAfterRefusal(channel, request, *request.job->error()))
        return;
    Request done = std::move(request);
    newest_.erase(channel);
    const QPointer<BackgroundReader> alive(this);
    deliver(done); // may make new requests, or destroy the owner and this reader with it
    if (alive && newest_.empty())
        emit idle();
}

// A login the server refused is asked about once, on this thread, and the read sent again
// with what was confirmed; values confirmed meanwhile for another read are used without
// asking. True when the outcome is not to be handed on now.
bool BackgroundReader::retriedAfterRefusal(int channel, Request &request, const Error &error)
{
    if (!error.isLoginRefused() || request.askedAfterRefusal || !request.holder || asking_)
        return false;
    request.askedAfterRefusal = true;
    const quint64 id = request.id;
    if (sameConnection(request.holder->params(), request.sentWith)) {
        const QPointer<BackgroundReader> alive(this);
        const QPointer<Database> holder = request.holder;
        asking_ = true;
        const bool confirmed = holder->askLoginAfterRefusal();
        if (!alive)
            return true;
        asking_ = false;
        if (!isNewest(channel, id))
            return true;
        if (!confirmed)
            return false;
    }
    dispatch(channel);
    return true;
}

void BackgroundReader::deliver(const Request &request)
{
    if (request.loginFailure)
        request.failed(*request.loginFailure);
    else if (request.job->error())
        request.failed(*request.job->error());
    else
        request.apply(request.job->result());
}

bool BackgroundReader::drop(int channel)
{
    const auto found = newest_.find(channel);
    if (found == newest_.end())
        return false;
    const quint64 id = found->second.id;
    if (found->second.job)
        found->second.job->cancel();
    newest_.erase(found);
    emit cancelled(id);
    return true;
}

void BackgroundReader::cancel(int channel)
{
    if (drop(channel) && newest_.empty())
        emit idle();
}

void BackgroundReader::cancelAll()
{
    bool dropped = false;
    while (!newest_.empty())
        dropped = drop(newest_.begin()->first) || dropped;
    if (dropped)
        emit idle();
}

bool BackgroundReader::isReading(int channel) const { return newest_.count(channel) != 0; }

} // namespace fb
