/*
 * Talks to Firebird directly through its object API. It keeps one attachment, at most one
 * transaction, and a cache of prepared statements. start attaches if needed and begins a
 * transaction with the mode's parameter block; run prepares a statement once, builds its input
 * message, then either executes it or fetches from a cursor, and returns the row count; commit
 * ends the transaction. Every error goes through fail, which decides from the status vector
 * whether it was a conflict or a lost connection, rolls back or drops the handles, and throws
 * WorkstationError.
 */
#include "PlainConnection.h"

#include "Workstation.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Whether any of the codes is in the status vector.
bool hasCode(const ISC_STATUS *v, std::initializer_list<ISC_STATUS> codes)
{
    // Walks the status vector one argument at a time: an isc_arg_cstring takes three slots (tag,
    // length, pointer), and any other argument takes two.
    while (v[0] != isc_arg_end) {
        if (v[0] == isc_arg_gds)
            for (ISC_STATUS code : codes)
                if (v[1] == code)
                    return true;
        v += (v[0] == isc_arg_cstring ? 3 : 2);
    }
    return false;
}

const unsigned char *tpbOf(PlainConnection::Mode mode, unsigned &length)
{
    // All three blocks use nowait, so a lock conflict fails at once instead of waiting;
    // rec_version lets read committed read the latest committed version.
    static const unsigned char readCommittedRead[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_nowait,
                                                      isc_tpb_read_committed, isc_tpb_rec_version};
    static const unsigned char snapshotWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                                  isc_tpb_concurrency};
    static const unsigned char readCommittedWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                                       isc_tpb_read_committed, isc_tpb_rec_version};
    switch (mode) {
    case PlainConnection::Mode::ReadCommittedRead: length = sizeof readCommittedRead; return readCommittedRead;
    case PlainConnection::Mode::SnapshotWrite: length = sizeof snapshotWrite; return snapshotWrite;
    case PlainConnection::Mode::ReadCommittedWrite: length = sizeof readCommittedWrite; return readCommittedWrite;
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

// Puts the values into the statement's input message by the types the server asks for.
std::vector<unsigned char> inputMessage(Firebird::CheckStatusWrapper &st, Firebird::IMessageMetadata *meta,
                                        const QVector<QVariant> &params)
{
    // The buffer starts zero-filled, so a type that is not handled below is sent as zeros.
    std::vector<unsigned char> buffer(meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < unsigned(params.size()); ++i) {
        unsigned char *at = buffer.data() + meta->getOffset(&st, i);
        // The low bit of a type is the nullable flag; clearing it leaves the base type.
        const unsigned type = meta->getType(&st, i) & ~1u;
        if (type == SQL_VARYING) {
            const QByteArray text = params[int(i)].toString().toLatin1();
            // A VARCHAR is a two-byte length followed by the bytes, and the text is cut to the
            // declared length: 20 characters into VARCHAR(12) send 12 bytes.
            const auto length = ISC_USHORT(std::min<unsigned>(unsigned(text.size()), meta->getLength(&st, i)));
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + sizeof length, text.constData(), length);
        } else if (type == SQL_LONG) {
            const ISC_LONG v = params[int(i)].toInt();
            std::memcpy(at, &v, sizeof v);
        } else if (type == SQL_INT64) {
            const ISC_INT64 v = params[int(i)].toLongLong();
            std::memcpy(at, &v, sizeof v);
        }
        // An indicator of 0 means not null, so every parameter is sent as a value.
        if (meta->isNullable(&st, i)) {
            const short notNull = 0;
            std::memcpy(buffer.data() + meta->getNullOffset(&st, i), &notNull, sizeof notNull);
        }
    }
    return buffer;
}

QString firstColumnText(Firebird::CheckStatusWrapper &st, Firebird::IMessageMetadata *meta, const unsigned char *row)
{
    // Only a VARYING first column is read; any other type yields an empty string.
    if ((meta->getType(&st, 0) & ~1u) != SQL_VARYING)
        return {};
    ISC_USHORT length = 0;
    std::memcpy(&length, row + meta->getOffset(&st, 0), sizeof length);
    return QString::fromLatin1(reinterpret_cast<const char *>(row + meta->getOffset(&st, 0) + sizeof length), length);
}

} // namespace

// No attachment is made here; start attaches on first use.
PlainConnection::PlainConnection(const QByteArray &database, const QByteArray &user, const QByteArray &password)
    : database_(database), user_(user), password_(password), master_(Firebird::fb_get_master_interface())
    , status_(master_->getStatus()), st_(status_), provider_(master_->getDispatcher())
{
}

PlainConnection::~PlainConnection()
{
    // Detaching comes first because it still uses the provider and the status.
    detach();
    provider_->release();
    status_->dispose();
}

void PlainConnection::fail()
{
    // The codes and the text are taken before st_.init clears them.
    const ISC_STATUS *errors = st_.getErrors();
    const bool conflict = hasCode(errors, {isc_lock_conflict, isc_update_conflict, isc_deadlock});
    const bool lost = hasCode(errors, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_att_shutdown,
                                       isc_shutdown, isc_lost_db_connection});
    char text[1024];
    master_->getUtilInterface()->formatStatus(text, sizeof text, &st_);
    // Cleared so that the rollback below reports only its own error.
    st_.init();
    if (lost) {
        forget(); // the attachment is gone: the next use attaches afresh
    } else if (transaction_) {
        // If the rollback itself fails, the handle is released without asking the server.
        transaction_->rollback(&st_); // a failed operation applies nothing
        if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
            transaction_->release();
        st_.init();
        transaction_ = nullptr;
    }
    // Every path through fail ends in this throw.
    throw WorkstationError(conflict, QString::fromLatin1(text));
}

void PlainConnection::attach()
{
    // Calling again while attached does nothing.
    if (attachment_)
        return;
    auto *dpb = master_->getUtilInterface()->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st_, isc_dpb_user_name, user_.constData());
    dpb->insertString(&st_, isc_dpb_password, password_.constData());
    dpb->insertInt(&st_, isc_dpb_sql_dialect, 3);
    // Attaching gives up after 10 seconds.
    dpb->insertInt(&st_, isc_dpb_connect_timeout, 10);
    auto *att = provider_->attachDatabase(&st_, database_.constData(), dpb->getBufferLength(&st_), dpb->getBuffer(&st_));
    dpb->dispose();
    // On failure attachment_ stays null, so the next start tries again.
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
        fail();
    attachment_ = att;
}

// Drops every handle of the attachment without asking the server.
void PlainConnection::forget()
{
    // release drops only the client's reference; nothing is sent to the server.
    for (auto &[sql, stmt] : statements_)
        stmt->release();
    statements_.clear();
    if (transaction_)
        transaction_->release();
    transaction_ = nullptr;
    if (attachment_)
        attachment_->release();
    attachment_ = nullptr;
}

void PlainConnection::detach()
{
    if (!attachment_)
        return;
    // Each handle is first freed on the server; if that fails, it is released locally and the
    // status cleared before the next step.
    for (auto &[sql, stmt] : statements_) {
        stmt->free(&st_);
        if (st_.getState() & Firebird::IStatus::STATE_ERRORS) {
            stmt->release();
            st_.init();
        }
    }
    statements_.clear();
    if (transaction_) {
        transaction_->rollback(&st_);
        if (st_.getState() & Firebird::IStatus::STATE_ERRORS) {
            transaction_->release();
            st_.init();
        }
        transaction_ = nullptr;
    }
    attachment_->detach(&st_);
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS) {
        attachment_->release();
        st_.init();
    }
    attachment_ = nullptr;
}

void PlainConnection::start(Mode mode)
{
    attach();
    // An open transaction is kept, whatever mode was asked for.
    if (transaction_)
        return;
    unsigned length = 0;
    const unsigned char *tpb = tpbOf(mode, length);
    auto *tra = attachment_->startTransaction(&st_, length, tpb);
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
        fail();
    transaction_ = tra;
}

void PlainConnection::commit()
{
    // Without an open transaction there is nothing to commit.
    if (!transaction_)
        return;
    transaction_->commit(&st_);
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
        fail();
    transaction_ = nullptr;
}

// The first call for a given sql key prepares the statement, and later calls reuse it until forget
// or detach empties the cache. Needs an attachment, so start must come first.
Firebird::IStatement *PlainConnection::prepared(const char *sql)
{
    auto it = statements_.find(sql);
    if (it != statements_.end())
        return it->second;
    // Prepared in dialect 3 within the current transaction.
    auto *stmt = attachment_->prepare(&st_, transaction_, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
        fail();
    statements_[sql] = stmt;
    return stmt;
}

int PlainConnection::run(const char *sql, const QVector<QVariant> &params, QString *firstValue)
{
    Firebird::IStatement *stmt = prepared(sql);
    auto *in = stmt->getInputMetadata(&st_);
    auto *out = stmt->getOutputMetadata(&st_);
    std::vector<unsigned char> input = inputMessage(st_, in, params);
    int rows = 0;
    // Statements without output columns, and EXECUTE PROCEDURE with its single output row, run
    // through execute; everything else is fetched through a cursor.
    if (out->getCount(&st_) == 0 || (stmt->getType(&st_) == isc_info_sql_stmt_exec_procedure)) {
        std::vector<unsigned char> row(out->getMessageLength(&st_));
        stmt->execute(&st_, transaction_, in, input.data(), out, row.data());
        if (!(st_.getState() & Firebird::IStatus::STATE_ERRORS))
            rows = int(stmt->getAffectedRecords(&st_));
    } else {
        std::vector<unsigned char> row(out->getMessageLength(&st_));
        auto *cursor = stmt->openCursor(&st_, transaction_, in, input.data(), out, 0);
        while (cursor && !(st_.getState() & Firebird::IStatus::STATE_ERRORS)
               && cursor->fetchNext(&st_, row.data()) == Firebird::IStatus::RESULT_OK) {
            // rows counts every fetched row, but only the first row's first column is stored: a
            // select returning 3 rows sets firstValue from row one and returns 3.
            if (rows++ == 0 && firstValue)
                *firstValue = firstColumnText(st_, out, row.data());
        }
        // The cursor is closed on the server when there is no error, and only released when an
        // error is pending.
        if (cursor && !(st_.getState() & Firebird::IStatus::STATE_ERRORS))
            cursor->close(&st_);
        else if (cursor)
            cursor->release();
    }
    // The metadata is released before fail throws.
    in->release();
    out->release();
    if (st_.getState() & Firebird::IStatus::STATE_ERRORS)
        fail();
    return rows;
}
