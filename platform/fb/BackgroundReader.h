#pragma once

#include "Database.h"
#include "Error.h"
#include "ReadJob.h"
#include "SpareAttachment.h"

#include <QObject>
#include <any>
#include <deque>
#include <functional>
#include <memory>

namespace fb {

// Reads that may take long, run off the window's thread for one owner (a view).
//
//   auto *reader = new fb::BackgroundReader(view);   // a child: it goes with the view
//   reader->request<QList<Sum>>(params, Channel::Chart,
//       [](fb::ReadContext &c) { return readSums(c.db, c.transaction); },      // worker
//       [view](const QList<Sum> &sums) { view->show(sums); },                  // window
//       [view](const fb::Error &e) { view->showFailure(e.message()); });       // window
//
// Each read runs on an attachment of its own (one attachment per read; the client library
// is thread-safe per attachment); the reader keeps the last one between reads for the next
// (see SpareAttachment) and detaches it when it goes. A newer request on the same channel
// supersedes the older one: that one is cancelled on the server and its outcome dropped.
// Outcomes reach the owner on the window's thread in the order they were requested, one
// that finishes early waiting for the older ones still to come. Destroying the reader (with
// its owner) or cancelAll() cancels every read; no outcome reaches a destroyed owner. A
// read that fails (the server stopped, say) hands its error to `failed`; the next request
// attaches afresh.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const std::any &)>;
    using Fail = std::function<void(const Error &)>;

    explicit BackgroundReader(QObject *owner);
    ~BackgroundReader() override;

    // Returns the request's number, rising with each request of this reader.
    quint64 request(const ConnectionParams &params, int channel, ReadWork work, Apply apply, Fail failed);

    template <class T, class Work>
    quint64 request(const ConnectionParams &params, int channel, Work work, std::function<void(const T &)> apply,
                    Fail failed)
    {
        return request(
            params, channel, [work](ReadContext &c) -> std::any { return std::any(T(work(c))); },
            [apply](const std::any &value) { apply(std::any_cast<const T &>(value)); }, std::move(failed));
    }

    void cancel(int channel);
    void cancelAll();
    // A read of this channel is queued or running.
    bool isReading(int channel) const;

signals:
    // Every time a request was superseded or cancelled (its number).
    void cancelled(quint64 id);
    // No read is left queued or running.
    void idle();

private:
    struct Pending {
        quint64 id;
        int channel;
        std::shared_ptr<ReadJob> job;
        Apply apply;
        Fail failed;
        bool finished = false;
        bool dropped = false;
    };
    void drop(Pending &pending);
    void finished(quint64 id);
    void deliverInOrder();

    quint64 lastId_ = 0;
    const std::shared_ptr<SpareAttachment> spare_ = std::make_shared<SpareAttachment>();
    std::deque<Pending> pending_;
};

} // namespace fb
