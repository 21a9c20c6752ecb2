// Posting, deleting and re-reading a row: the dataset's writes through its insert, update,
// delete and refresh statements, and finding the written row again by its key.
#include "DataSetImpl.h"

#include "CountingUpdate.h"
#include "Error.h"
#include "RowKey.h"
#include "TransactionImpl.h"

#include "storage/Windows1252.h"

namespace fb {

namespace {

// An empty text is written as NULL.
Values forWriting(Values values)
{
    for (QVariant &v : values)
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
    return values;
}

// The database speaks windows-1252: any other character would be stored as a substitution
// byte, so the text the user typed would be changed without a word.
void requireStorableText(const QVector<Field> &fields, const Values &values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() != QMetaType::QString)
            continue;
        const QString text = values[i].toString();
        if (const auto at = windows1252::firstUnmappable(text))
            throw Error(Error::Kind::General,
                        QStringLiteral("Kolom %1 memuat huruf \"%2\" yang tidak dapat disimpan database (di luar "
                                       "windows-1252). Gunakan huruf Latin, angka dan tanda baca saja.")
                            .arg(fields[i].name, windows1252::characterAt(text, *at)));
    }
}

} // namespace
QHash<QString, QVariant> DataSet::Impl::writeParams(const Values &current, const Values &old) const
{
    QHash<QString, QVariant> params;
    const auto &fields = rows.layout.fields;
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = fields[i].name.toUpper();
        params.insert(name, current[i]);
        params.insert("OLD_" + name, old[i]);
    }
    return params;
}

Statement::Result DataSet::Impl::runWrite(Statement &statement, const QHash<QString, QVariant> &params, bool countRows)
{
    try {
        Statement::Result result = statement.run(writeTr, params, true, countRows);
        if (autoCommit)
            writeTr.commit();
        return result;
    } catch (const Error &) {
        if (autoCommit)
            rollbackAfterFailure(writeTr);
        throw;
    }
}

QStringList DataSet::Impl::keyFields() const
{
    for (const Statement *statement : {&remove, &update, &refresh}) {
        const QStringList keys = rowkey::fromParameterNames(statement->parameterNames());
        if (!keys.isEmpty())
            return keys;
    }
    return {};
}

bool DataSet::Impl::keyKnown(const Values &values) const
{
    for (const QString &key : keyFields()) {
        const int field = self.fieldIndex(key);
        if (field >= 0 && values[field].isNull())
            return false;
    }
    return true;
}

// A row whose key is unknown would be looked for by NULL and never found: the change
// would reach nothing while the grid showed it done.
void DataSet::Impl::requireKnownKey(const Values &values, const char *action) const
{
    if (!keyKnown(values))
        throw Error(Error::Kind::General,
                    QStringLiteral("Baris ini tidak dapat %1: kuncinya (%2) belum diketahui. "
                                   "Tekan Refresh lalu ulangi.")
                        .arg(QString::fromUtf8(action), keyFields().join(QStringLiteral(", "))));
}

// Inserts the row and returns it as stored as far as the insert tells: when part of the
// key is left to the database (a generator, a trigger), the insert returns the key it
// assigned, so the re-read, an edit and a delete reach the stored row whatever triggered
// the post.
Values DataSet::Impl::insertRow(const Values &current)
{
    const QHash<QString, QVariant> params = writeParams(current, current);
    Statement *statement = &insert;
    if (!keyKnown(current)) {
        const QString returning = rowkey::insertReturning(insert.sql(), keyFields());
        if (!returning.isEmpty()) {
            insertReturningKey.setSql(returning);
            statement = &insertReturningKey;
        }
    }
    const Statement::Result result = runWrite(*statement, params);
    Values stored = current;
    if (result.hasOutput && result.rows.rowCount() > 0) {
        const auto &columns = result.rows.layout.columns;
        for (int c = 0; c < columns.size(); ++c)
            if (const int field = self.fieldIndex(columns[c].name); field >= 0)
                stored[field] = result.rows.value(0, c);
    }
    return stored;
}

// Whether the update's counting form is there for the update text now set: made once per
// text, from the update's own parameter types.
bool DataSet::Impl::readyCountingUpdate()
{
    if (countingUpdateOf == update.sql())
        return countingUpdateUsable;
    countingUpdateUsable = false;
    try {
        if (const std::optional<QString> sql = update.countingUpdate(writeTr)) {
            countingUpdate.setPositionalSql(*sql, update.parameterNames());
            countingUpdate.ready(writeTr);
            countingUpdateUsable = true;
        }
    } catch (const Error &e) {
        // A connection lost or never made is the post's failure, as for any statement (what
        // was typed is kept, and the next post attaches afresh). Anything else only means the
        // counting form cannot be made: the plain update runs instead, and says what is wrong
        // with it if anything is.
        if (e.kind() == Error::Kind::ConnectionLost || e.kind() == Error::Kind::ConnectFailed)
            throw;
    }
    countingUpdateOf = update.sql();
    return countingUpdateUsable;
}

// Updates the stored row; how many rows the update changed. The count comes back with the
// update itself: on a slow link each round trip is what a post costs.
int DataSet::Impl::updateRow(const Values &current, const Values &old)
{
    const QHash<QString, QVariant> params = writeParams(current, old);
    if (!readyCountingUpdate())
        return runWrite(update, params).affected;
    const Statement::Result result = runWrite(countingUpdate, params, false);
    return result.rows.rowCount() > 0 ? result.rows.value(0, 0).toInt() : 0;
}

// Reads the row again through the refresh statement: in the write transaction while it
// still holds uncommitted work (only it sees that), otherwise in the read transaction.
// Columns the refresh does not return keep their values.
std::optional<Values> DataSet::Impl::reread(const Values &current, const Values &old)
{
    if (refresh.isEmpty())
        return std::nullopt;
    Transaction &tr = writeTr.isActive() ? writeTr : readTr;
    const Statement::Result result = refresh.run(tr, writeParams(current, old), true);
    if (result.rows.rowCount() == 0)
        return std::nullopt;
    Values merged = current;
    const auto &columns = result.rows.layout.columns;
    for (int c = 0; c < columns.size(); ++c) {
        const int field = self.fieldIndex(columns[c].name);
        if (field >= 0)
            merged[field] = result.rows.value(0, c);
    }
    return merged;
}
void DataSet::post()
{
    if (!d_->editing())
        return;
    const bool inserting = d_->state == State::Insert;
    Statement &statement = inserting ? d_->insert : d_->update;
    if (statement.isEmpty())
        throw Error(Error::Kind::General, QString("Tidak ada perintah %1 untuk: %2")
                                              .arg(inserting ? "insert" : "update", d_->select.sql().simplified()));
    Values current = forWriting(d_->buffer);
    requireStorableText(fields(), current);
    Values old; // the row as read; a new row has none, its key as stored finds it again
    // On failure the row stays in its state, with what was typed.
    if (inserting) {
        current = d_->insertRow(current);
        old = current;
    } else {
        old = d_->stored(d_->current);
        d_->requireKnownKey(old, "diubah");
        // An update that found no row stored nothing; saying so keeps the change from
        // being taken for saved when the row was deleted meanwhile.
        if (d_->updateRow(current, old) == 0)
            throw Error(Error::Kind::General,
                        "Perubahan tidak tersimpan: baris ini sudah tidak ada di database (mungkin dihapus "
                        "dari komputer lain). Batalkan, tekan Refresh, lalu masukkan perubahan lagi.");
    }
    const int row = d_->current;
    d_->setRow(row, current);
    d_->buffer.clear();
    d_->modified = false;
    d_->state = State::Browse;
    emit stateChanged(d_->state);
    emit rowChanged(row);
    if (d_->refreshAfterPost) {
        if (const auto reread = d_->reread(current, old)) {
            d_->setRow(row, *reread);
            emit rowChanged(row);
        }
    }
}
void DataSet::remove()
{
    d_->requireOpen();
    if (d_->state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (isEmpty())
        throw Error(Error::Kind::General, "Tidak ada baris untuk dihapus: " + d_->select.sql().simplified());
    if (d_->remove.isEmpty())
        throw Error(Error::Kind::General, "Tidak ada perintah delete untuk: " + d_->select.sql().simplified());
    const int row = d_->current;
    const Values old = d_->stored(row);
    d_->requireKnownKey(old, "dihapus");
    const int affected = d_->runWrite(d_->remove, d_->writeParams(old, old)).affected;
    // The row leaves only when the database no longer has it. A delete that removed
    // nothing is asked about too: the user learns what the database holds, not a guess.
    const auto reread = d_->refreshAfterDelete || affected == 0 ? d_->reread(old, old) : std::nullopt;
    if (reread) {
        d_->setRow(row, *reread);
        emit rowChanged(row);
        if (affected == 0)
            throw Error(Error::Kind::General,
                        "Baris tidak terhapus: database tidak menghapus baris ini dan baris itu masih ada. "
                        "Tekan Refresh untuk melihat isinya sekarang.");
        return;
    }
    d_->removeRow(row);
    if (affected == 0)
        throw Error(Error::Kind::General, d_->refresh.isEmpty()
                                              ? "Database tidak menghapus baris apa pun (mungkin baris ini sudah "
                                                "dihapus atau diubah dari komputer lain); baris dihapus dari daftar. "
                                                "Tekan Refresh untuk melihat isi database."
                                              : "Baris ini sudah tidak ada di database (mungkin dihapus dari "
                                                "komputer lain); baris dihapus dari daftar.");
}

void DataSet::refresh()
{
    d_->requireOpen();
    checkBrowseMode();
    if (d_->current < 0)
        return;
    const Values old = d_->stored(d_->current);
    if (const auto reread = d_->reread(old, old)) {
        d_->setRow(d_->current, *reread);
        emit rowChanged(d_->current);
    }
}

} // namespace fb
