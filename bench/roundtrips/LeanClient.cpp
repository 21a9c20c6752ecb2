/*
 * Drives Firebird's interfaces directly. Each client holds one master, one status and one
 * dispatcher, and opens its attachments with a parameter block built per call. Within a single
 * run() call a statement is prepared, bound, executed or fetched, and freed. Every call reports
 * through the shared CheckStatusWrapper st_.
 */
#include "LeanClient.h"

#include <cstring>
#include <vector>

using namespace Firebird;

LeanClient::LeanClient()
    : master_(fb_get_master_interface())
    , status_(master_->getStatus())
    , st_(status_)
    , provider_(master_->getDispatcher())
{
}

// Releases only what the constructor took; attachments and transactions are handed to the caller,
// who commits and detaches them.
LeanClient::~LeanClient()
{
    provider_->release();
    status_->dispose();
}

IAttachment *LeanClient::attach(const QByteArray &connectionString, const QByteArray &user, const QByteArray &password)
{
    IXpbBuilder *dpb = master_->getUtilInterface()->getXpbBuilder(&st_, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st_, isc_dpb_user_name, user.constData());
    dpb->insertString(&st_, isc_dpb_password, password.constData());
    dpb->insertString(&st_, isc_dpb_lc_ctype, "WIN1252");
    IAttachment *att = provider_->attachDatabase(&st_, connectionString.constData(), dpb->getBufferLength(&st_),
                                                 dpb->getBuffer(&st_));
    dpb->dispose();
    return att;
}

void LeanClient::detach(IAttachment *att) { att->detach(&st_); }

ITransaction *LeanClient::start(IAttachment *att) { return att->startTransaction(&st_, 0, nullptr); }

void LeanClient::commit(ITransaction *tra) { tra->commit(&st_); }

void LeanClient::bind(IMessageMetadata *in, unsigned char *message, const QVariantList &params)
{
    for (unsigned i = 0; i < unsigned(params.size()); ++i) {
        unsigned char *field = message + in->getOffset(&st_, i);
        // The low bit of a Firebird SQL type marks a nullable column; clearing it lets the
        // comparisons below match both forms.
        const unsigned type = in->getType(&st_, i) & ~1u;
        // A zero null indicator marks each bound parameter as not null.
        std::memset(message + in->getNullOffset(&st_, i), 0, sizeof(short));
        if (type == SQL_VARYING) {
            // Text is cut to the declared length and written after a 2-byte length; for example,
            // 'Dokter jaga 3' into a VARCHAR(10) is sent as length 10 and its first ten bytes.
            const QByteArray text = params[int(i)].toString().toLatin1().left(int(in->getLength(&st_, i)));
            const short length = short(text.size());
            std::memcpy(field, &length, sizeof length);
            std::memcpy(field + sizeof length, text.constData(), size_t(length));
        } else if (type == SQL_SHORT) {
            const short v = short(params[int(i)].toInt());
            std::memcpy(field, &v, sizeof v);
        } else if (type == SQL_INT64) {
            const qint64 v = params[int(i)].toLongLong();
            std::memcpy(field, &v, sizeof v);
        } else {
            const int v = params[int(i)].toInt();
            std::memcpy(field, &v, sizeof v);
        }
    }
}

int LeanClient::run(IAttachment *att, ITransaction *tra, const QByteArray &sql, const QVariantList &params)
{
    // Dialect 3; prefetching the metadata has the prepare bring back the input and output
    // descriptions in the same call.
    IStatement *stmt = att->prepare(&st_, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *in = stmt->getInputMetadata(&st_);
    // Zero-filled, so fields past the given params stay zero and not null.
    std::vector<unsigned char> inMessage(in->getMessageLength(&st_), 0);
    bind(in, inMessage.data(), params);
    int rows = 0;
    // Statements with a cursor are fetched to the end so every row crosses the link; the others
    // execute with no output message.
    if (stmt->getFlags(&st_) & IStatement::FLAG_HAS_CURSOR) {
        IMessageMetadata *out = stmt->getOutputMetadata(&st_);
        std::vector<unsigned char> row(out->getMessageLength(&st_));
        IResultSet *cursor = stmt->openCursor(&st_, tra, in, inMessage.data(), out, 0);
        while (cursor->fetchNext(&st_, row.data()) == IStatus::RESULT_OK)
            ++rows;
        cursor->close(&st_);
        out->release();
    } else {
        stmt->execute(&st_, tra, in, inMessage.data(), nullptr, nullptr);
    }
    in->release();
    stmt->free(&st_);
    return rows;
}
