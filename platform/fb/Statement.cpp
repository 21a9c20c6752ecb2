/*
 * Implements Statement. The positional form of the text is prepared on first use and prepared
 * again after a reconnect. Named parameters are bound in marker order, and the statement is
 * executed. Each run connects, starts the transaction and prepares before it asks the handle for
 * metadata, because everything after that reads handle_. A select is read row by row through a
 * cursor. Any other statement executes once and may fill a single output row. Rows with blob
 * columns are decoded with their blob contents at fetch time rather than later.
 */
#include "Statement.h"

#include "Codec.h"
#include "CountingUpdate.h"
#include "DatabaseImpl.h"
#include "ParameterMessage.h"
#include "TransactionImpl.h"

namespace fb {

using client::Ref;
using client::Status;

namespace {

// Reads a blob in 16 KiB chunks until getSegment reports neither OK nor SEGMENT. On an error the
// bytes read so far are returned and status carries the failure for the caller to check.
QByteArray readBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, ISC_QUAD id, Status &status)
{
    QByteArray out;
    Ref<Firebird::IBlob> blob(att->openBlob(status.get(), tra, &id, 0, nullptr));
    if (status.failed())
        return out;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(status.get(), sizeof chunk, chunk, &got);
        // SEGMENT means the chunk held only part of a segment. Both results carry data. Any other
        // result ends the loop, whether it is the end of the blob or an error.
        if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
            out.append(chunk, got);
        else
            break;
    }
    // On an error the blob is not closed, and the Ref releases it.
    if (status.failed())
        return out;
    blob->close(status.get());
    if (!status.failed())
        blob.take(); // a closed blob has released itself
    return out;
}

// Decodes a fetched row whose blobs must be read now, while its transaction lives.
QVector<QVariant> decodeWithBlobs(const RowSet &set, const char *raw, Firebird::IAttachment *att,
                                  Firebird::ITransaction *tra, Status &status)
{
    QVector<QVariant> values(set.layout.columns.size());
    // Stops at the first failed blob read. Later columns stay null, and the caller checks status.
    for (int c = 0; c < values.size() && !status.failed(); ++c) {
        const Column &col = set.layout.columns[c];
        if (col.sqlType != SQL_BLOB)
            values[c] = set.layout.value(raw, c, set.trimChar);
        else if (!set.layout.isNull(raw, c)) {
            ISC_QUAD id;
            // The blob id lies in the raw row at the column's offset. memcpy avoids an unaligned
            // read.
            std::memcpy(&id, raw + col.offset, sizeof id);
            values[c] = readBlob(att, tra, id, status);
        }
    }
    return values;
}

} // namespace

Statement::Statement(Database &db)
    : db_(db), registration_(db.impl().registry, &Registry::statements, this)
{
}

Statement::~Statement()
{
    // A closed connection has already discarded every statement (even a Database that
    // went first), so the connection is asked only while a handle is held.
    if (handle_)
        discard(db_.isConnected());
}

void Statement::setSql(const QString &sql)
{
    // An unchanged text keeps its prepared handle.
    if (sql == sql_)
        return;
    // A handle prepared from the old text must go first. Otherwise prepare would reuse it, because
    // the generation still matches.
    if (handle_)
        discard(db_.isConnected());
    sql_ = sql;
    positional_ = toPositional(sql);
}

void Statement::setPositionalSql(const QString &sql, const QStringList &names)
{
    if (sql == sql_)
        return;
    if (handle_)
        discard(db_.isConnected());
    sql_ = sql;
    // The names are taken as given. run only compares their count with the server's marker count.
    positional_ = {sql, names};
}

void Statement::ready(Transaction &transaction)
{
    db_.ensureConnected();
    transaction.start();
    prepare(transaction);
}

std::optional<QString> Statement::countingUpdate(Transaction &transaction)
{
    ready(transaction);
    Status status;
    // Input metadata gives the parameter types that countingUpdateSql must declare. It returns
    // nullopt when a type cannot be declared.
    Ref<Firebird::IMessageMetadata> inMeta(handle_->getInputMetadata(status.get()));
    db_.impl().check(status);
    std::optional<QString> sql = countingUpdateSql(positional_.sql, inMeta.get(), status);
    db_.impl().check(status);
    return sql;
}

void Statement::requireKnownNames(const QStringList &names) const
{
    for (const QString &name : names)
        if (!positional_.names.contains(name))
            throw Error(Error::Kind::General,
                        QString("Unknown parameter \"%1\" in statement: %2").arg(name, sql_.simplified()));
}

void Statement::discard(bool serverAlive)
{
    if (!handle_)
        return;
    if (serverAlive) {
        Status status;
        handle_->free(status.get());
        // When free fails, the handle is still held, so only the local reference is released
        // below.
        if (!status.failed()) {
            handle_ = nullptr; // freed and released
            return;
        }
    }
    client::releaseRef(handle_);
}

void Statement::prepare(Transaction &transaction)
{
    auto &db = db_.impl();
    // generation_ ties the handle to one attachment. After a reconnect the generations differ, and
    // the text is prepared again.
    if (handle_ && generation_ == db.generation)
        return;
    client::releaseRef(handle_); // made on an earlier attachment
    if (isEmpty())
        throw Error(Error::Kind::General, "Empty statement text");
    Status status;
    const QByteArray text = toClientText(positional_.sql);
    // 3 is the SQL dialect. Prefetching metadata saves round trips for the later getInputMetadata
    // and getOutputMetadata calls.
    auto *handle = db.attachment->prepare(status.get(), transaction.impl().handle, 0, text.constData(), 3,
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    db.check(status);
    // Set only after check, so a failed prepare leaves handle_ null.
    handle_ = handle;
    generation_ = db.generation;
}

Statement::Result Statement::run(Transaction &transaction, const QHash<QString, QVariant> &params, bool trimChar,
                                 bool countRows)
{
    db_.ensureConnected();
    transaction.start();
    prepare(transaction);
    auto &db = db_.impl();
    Firebird::ITransaction *tra = transaction.impl().handle;
    Status status;

    Ref<Firebird::IMessageMetadata> inMeta(handle_->getInputMetadata(status.get()));
    db.check(status);
    const unsigned inCount = inMeta->getCount(status.get());
    // Values are bound by position, so the names must match the server's markers one for one.
    // Example: "A = :X OR B = :X" gives inCount 2 and names {X, X}.
    if (inCount != unsigned(positional_.names.size()))
        throw Error(Error::Kind::General, QString("Statement has %1 parameters, its text names %2: %3")
                                              .arg(inCount).arg(positional_.names.size()).arg(sql_.simplified()));
    QVector<QVariant> values;
    // A missing key binds NULL. A repeated name binds the same value at each of its markers.
    for (const QString &name : positional_.names)
        values << params.value(name);
    ParameterMessage input;
    input.build(inMeta.get(), values, status);
    db.check(status);

    Ref<Firebird::IMessageMetadata> outMeta(handle_->getOutputMetadata(status.get()));
    db.check(status);
    Result result;
    result.rows.trimChar = trimChar;
    result.rows.layout = MessageLayout::describe(outMeta.get(), status);
    db.check(status);
    const unsigned type = handle_->getType(status.get());
    db.check(status);
    result.hasOutput = !result.rows.layout.columns.isEmpty();

    db.checkStillWanted();
    // A select-for-update is read through a cursor like a plain select.
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        Ref<Firebird::IResultSet> cursor(
            handle_->openCursor(status.get(), tra, input.metadata(), input.buffer(), outMeta.get(), 0));
        db.check(status);
        // Every fetchNext writes into this one buffer, so each row is decoded or appended before
        // the next fetch.
        char *raw = result.rows.startFetching();
        for (;;) {
            // Both the end of data and an error stop the loop. The check after the loop tells them
            // apart.
            const int r = cursor->fetchNext(status.get(), raw);
            if (r != Firebird::IStatus::RESULT_OK)
                break;
            // True after rows 999, 1999 and so on, so the check runs once per 1000 rows.
            if (result.rows.rowCount() % 1000 == 999)
                db.checkStillWanted();
            if (result.rows.layout.hasBlobs)
                result.rows.appendValues(decodeWithBlobs(result.rows, raw, db.attachment, tra, status));
            else
                result.rows.append(raw);
        }
        db.check(status);
        cursor->close(status.get());
        db.check(status);
        cursor.take(); // a closed cursor has released itself
        return result;
    }

    // An output buffer is passed only when the statement returns columns, for example an
    // executable procedure. Otherwise both the metadata and the buffer are null.
    char *out = result.hasOutput ? result.rows.startFetching() : nullptr;
    handle_->execute(status.get(), tra, input.metadata(), input.buffer(), result.hasOutput ? outMeta.get() : nullptr,
                     out);
    db.check(status);
    if (result.hasOutput && result.rows.layout.hasBlobs)
        result.rows.appendValues(decodeWithBlobs(result.rows, out, db.attachment, tra, status));
    else if (result.hasOutput)
        result.rows.append(out);
    db.check(status);
    if (countRows) {
        // A round trip of its own, skipped when countRows is false, in which case affected stays
        // 0.
        result.affected = int(handle_->getAffectedRecords(status.get()));
        db.check(status);
    }
    return result;
}

} // namespace fb
