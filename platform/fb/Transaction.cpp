/*
 * Implements Transaction. Keywords are turned into transaction parameters, and the transaction is
 * started lazily on the database's attachment. Commit and rollback clear the handle only when the
 * server call succeeds. A transaction that may write brings the session context up to date right
 * after starting, and it is rolled back if that fails. The destructor and rollbackAfterFailure
 * drop the handle locally when rollback throws, so no error escapes them.
 */
#include "Transaction.h"

#include "DatabaseImpl.h"
#include "Error.h"
#include "SessionContext.h"
#include "TransactionImpl.h"

namespace fb {

// Words are trimmed and compared case-insensitively. A later word overrides an earlier one, so
// {"read", "write"} gives Write. An empty list keeps the defaults. An unknown word throws, quoting
// it as it was given.
TransactionParams TransactionParams::fromKeywords(const QStringList &keywords)
{
    TransactionParams p;
    for (const QString &word : keywords) {
        const QString w = word.trimmed().toLower();
        if (w == "read")
            p.access = Access::Read;
        else if (w == "write")
            p.access = Access::Write;
        else if (w == "nowait")
            p.nowait = true;
        else if (w == "wait")
            p.nowait = false;
        else if (w == "rec_version")
            p.recVersion = true;
        else if (w == "no_rec_version")
            p.recVersion = false;
        else if (w == "read_committed")
            p.isolation = Isolation::ReadCommitted;
        else if (w == "concurrency")
            p.isolation = Isolation::Concurrency;
        else if (w == "consistency")
            p.isolation = Isolation::Consistency;
        else
            throw Error(Error::Kind::General, "Unknown transaction parameter: " + word);
    }
    return p;
}

namespace {

// rec_version is written only for read committed, because the other isolations take no such tag.
// Failures are recorded in status for start to check.
void addTags(Firebird::IXpbBuilder *tpb, Firebird::CheckStatusWrapper *status, const TransactionParams &p)
{
    using P = TransactionParams;
    tpb->insertTag(status, p.access == P::Access::Read ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(status, p.nowait ? isc_tpb_nowait : isc_tpb_wait);
    switch (p.isolation) {
    case P::Isolation::ReadCommitted:
        tpb->insertTag(status, isc_tpb_read_committed);
        tpb->insertTag(status, p.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case P::Isolation::Concurrency:
        tpb->insertTag(status, isc_tpb_concurrency);
        break;
    case P::Isolation::Consistency:
        tpb->insertTag(status, isc_tpb_consistency);
        break;
    }
}

} // namespace

Transaction::Transaction(Database &db, const TransactionParams &params, QObject *parent)
    : QObject(parent), db_(db), params_(params), d_(std::make_unique<Impl>(db.impl().registry, this))
{
}

Transaction::~Transaction()
{
    // Uncommitted work is rolled back. A failing rollback, such as one on a lost connection, must
    // not leave the destructor, so the handle is discarded instead.
    try {
        rollback();
    } catch (const Error &) {
        d_->discard();
    }
}

bool Transaction::isActive() const
{
    return d_->handle != nullptr;
}

void Transaction::start()
{
    // Calling start on an active transaction does nothing.
    if (isActive())
        return;
    db_.ensureConnected();
    client::Status status;
    auto *tpb = client::util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::TPB, nullptr, 0);
    db_.impl().check(status);
    addTags(tpb, status.get(), params_);
    Firebird::ITransaction *handle = nullptr;
    // Skipped if building the tags failed. The builder is still disposed before check throws, so
    // it is never leaked.
    if (!status.failed())
        handle = db_.impl().attachment->startTransaction(status.get(), tpb->getBufferLength(status.get()),
                                                         tpb->getBuffer(status.get()));
    tpb->dispose();
    db_.impl().check(status);
    d_->handle = handle;
    // Only what is written reads the context (the change trail's triggers): a read-only
    // transaction leaves it to the connection's next writing one.
    if (params_.access == TransactionParams::Access::Read)
        return;
    try {
        bringSessionContextUpToDate(db_, handle);
    } catch (const Error &) {
        rollbackAfterFailure(*this); // nothing runs without the session's context
        throw;
    }
}

void Transaction::commit()
{
    if (!isActive())
        return;
    client::Status status;
    d_->handle->commit(status.get());
    db_.impl().check(status); // a failed commit leaves the transaction active
    d_->handle = nullptr;     // a successful commit released the interface
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    client::Status status;
    d_->handle->rollback(status.get());
    // As with commit, a failed rollback throws and leaves the handle in place.
    db_.impl().check(status);
    d_->handle = nullptr;
}

} // namespace fb

namespace fb {

// Used while another error is already on its way. A rollback error is swallowed and the handle
// discarded, so the original error is the one reported.
void rollbackAfterFailure(Transaction &transaction)
{
    try {
        transaction.rollback();
    } catch (const Error &) {
        transaction.impl().discard();
    }
}

} // namespace fb
