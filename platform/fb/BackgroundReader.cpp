#include "BackgroundReader.h"

#include "ReadThreads.h"

#include <QPointer>

namespace fb {

BackgroundReader::BackgroundReader(QObject *owner) : QObject(owner) {}

BackgroundReader::~BackgroundReader()
{
    for (Pending &pending : pending_)
        pending.job->cancel();
    spare_->close();
}

quint64 BackgroundReader::request(const ConnectionParams &params, int channel, ReadWork work, Apply apply,
                                  Fail failed)
{
    cancel(channel);
    const quint64 id = ++lastId_;
    auto job = std::make_shared<ReadJob>(params, std::move(work), spare_);
    // The call runs under the job's lock, and the destructor cancels under that lock first:
    // the pointer is alive whenever the event is posted, and Qt drops an event whose
    // receiver is destroyed before it is handled.
    job->setOnFinished([this, id] {
        QMetaObject::invokeMethod(this, [this, id] { finished(id); }, Qt::QueuedConnection);
    });
    pending_.push_back({id, channel, job, std::move(apply), std::move(failed)});
    readthreads::start(job);
    return id;
}

void BackgroundReader::drop(Pending &pending)
{
    if (pending.dropped)
        return;
    pending.dropped = true;
    pending.job->cancel();
    emit cancelled(pending.id);
}

void BackgroundReader::cancel(int channel)
{
    for (Pending &pending : pending_)
        if (pending.channel == channel && !pending.finished)
            drop(pending);
    deliverInOrder();
}

void BackgroundReader::cancelAll()
{
    for (Pending &pending : pending_)
        if (!pending.finished)
            drop(pending);
    deliverInOrder();
}

bool BackgroundReader::isReading(int channel) const
{
    for (const Pending &pending : pending_)
        if (pending.channel == channel && !pending.dropped && !pending.finished)
            return true;
    return false;
}

void BackgroundReader::finished(quint64 id)
{
    for (Pending &pending : pending_)
        if (pending.id == id)
            pending.finished = true;
    deliverInOrder();
}

// Hands on the outcomes at the front that are complete; an outcome's handler may make a
// new request or destroy the owner, so each is taken off the queue before it runs.
void BackgroundReader::deliverInOrder()
{
    QPointer<BackgroundReader> alive(this);
    bool handedOn = false;
    while (alive && !pending_.empty() && (pending_.front().finished || pending_.front().dropped)) {
        Pending front = std::move(pending_.front());
        pending_.pop_front();
        handedOn = true;
        if (front.dropped)
            continue;
        if (front.job->error())
            front.failed(*front.job->error());
        else
            front.apply(front.job->result());
    }
    if (alive && handedOn && pending_.empty())
        emit idle();
}

} // namespace fb
