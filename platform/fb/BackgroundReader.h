#pragma once

#include "Database.h"
#include "Error.h"
#include "ReadJob.h"
#include "SpareAttachment.h"

#include <QObject>
#include <QPointer>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace fb {

// Reads that may take long, run off the window's thread for one owner (a view).
//
//   auto *reader = new fb::BackgroundReader(view);   // a child: it goes with the view
//   reader->request<QList<Sum>>(holder.db1, Channel::Chart,
//       [](fb::ReadContext &c) { return readSums(c.db, c.transaction); },      // worker
//       [view](const QList<Sum> &sums) { view->show(sums); },                  // window
//       [view](const fb::Error &e) { view->showFailure(e.message()); });       // window
//
// The one rule of delivery: an outcome reaches the owner only while it answers the newest
// request of its channel. A newer request on the same channel supersedes the older one (it
// is cancelled on the server, and its outcome dropped whether or not it had finished); a
// channel never waits for another. Destroying the reader (with its owner), cancel() or
// cancelAll() drops what is under way; no outcome reaches a destroyed owner.
//
// Credentials are the holder's (the data holder's connection the view reads for), settled
// on the window's thread: without a password its login prompt asks before the read is
// sent; a read whose login the server refused asks once and runs again with what was
// confirmed, which stays in force for the holder's later connects. A cancelled prompt is
// the read's failure, and the next request asks again.
//
// Each read runs on an attachment of its own (the client library is thread-safe per
// attachment) in one read-only snapshot; the reader keeps the last one between reads for
// the next (see SpareAttachment). Nothing here waits on the server on the window's thread:
// cancels and detaches go to housekeeping threads.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const std::any &)>;
    using Fail = std::function<void(const Error &)>;

    explicit BackgroundReader(QObject *owner);
    ~BackgroundReader() override;

    // Returns the request's number, rising with each request of this reader. May show the
    // holder's login prompt before it returns.
    quint64 request(Database &holder, int channel, ReadWork work, Apply apply, Fail failed);

    template <class T, class Work>
    quint64 request(Database &holder, int channel, Work work, std::function<void(const T &)> apply, Fail failed)
    {
        return request(
            holder, channel, [work](ReadContext &c) -> std::any { return std::any(T(work(c))); },
            [apply](const std::any &value) { apply(std::any_cast<const T &>(value)); }, std::move(failed));
    }

    void cancel(int channel);
    void cancelAll();
    // A request of this channel is under way (being read, or its login being asked).
    bool isReading(int channel) const;

signals:
    // Every time a request was superseded or cancelled (its number).
    void cancelled(quint64 id);
    // No request is left under way.
    void idle();

private:
    struct Request {
        quint64 id = 0;
        QPointer<Database> holder;
        ConnectionParams sentWith; // what the read attaches with
        ReadWork work;
        Apply apply;
        Fail failed;
        std::shared_ptr<ReadJob> job;
        std::optional<Error> loginFailure; // a cancelled prompt: failed without a read
        bool askedAfterRefusal = false;
    };
    bool isNewest(int channel, quint64 id) const;
    void dispatch(int channel);
    void failWithoutRead(int channel, Error error);
    void finished(int channel, quint64 id);
    bool retriedAfterRefusal(int channel, Request &request, const Error &error);
    void deliver(const Request &request);
    bool drop(int channel);

    quint64 lastId_ = 0;
    const std::shared_ptr<SpareAttachment> spare_ = std::make_shared<SpareAttachment>();
    std::map<int, Request> newest_; // per channel, the one request whose outcome may arrive
    bool asking_ = false;           // a login prompt of this reader is open
};

} // namespace fb
