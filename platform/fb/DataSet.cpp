// Opening and closing, the cursor, values, the editing states and locate; the writes to
// the database and their read-back are in DataSetWriting.cpp.
#include "DataSet.h"

#include "DataSetImpl.h"
#include "Error.h"

namespace fb {

namespace {

// A null value gives a null QString, and Qt compares a null and an empty QString as equal, so
// locate with an empty value also matches a NULL cell.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void DataSet::Impl::setRow(int row, const Values &values)
{
    rows.setValues(row, values);
}

// The cursor keeps the removed row's index, which now holds the next row, or moves to the new last
// row: with 3 rows, removing row 2 leaves 2 rows and current = min(2, 1) = 1. An emptied set gives
// -1.
void DataSet::Impl::removeRow(int row)
{
    rows.remove(row);
    emit self.rowRemoved(row);
    current = rows.rowCount() == 0 ? -1 : std::min(row, rows.rowCount() - 1);
    emit self.currentRowChanged(current);
}

// A closed dataset refuses the call with a general error naming its select text.
void DataSet::Impl::requireOpen() const
{
    if (state == State::Inactive)
        throw Error(Error::Kind::General, "Dataset belum dibuka: " + select.sql().simplified());
}

// Turns the -1 of fieldIndex into a general error naming the column and the select, so callers can
// index with the result directly.
int DataSet::Impl::requireField(const QString &name) const
{
    const int index = self.fieldIndex(name);
    if (index < 0)
        throw Error(Error::Kind::General, QString("Kolom \"%1\" tidak ada di: %2").arg(name, select.sql().simplified()));
    return index;
}

DataSet::DataSet(Database &db, Transaction &readTransaction, Transaction &writeTransaction, QObject *parent)
    : QObject(parent), db_(db), d_(std::make_unique<Impl>(*this, db, readTransaction, writeTransaction))
{
}

DataSet::~DataSet() = default;

void DataSet::setSelectSql(const QString &sql) { d_->select.setSql(sql); }
void DataSet::setInsertSql(const QString &sql) { d_->insert.setSql(sql); }
void DataSet::setUpdateSql(const QString &sql) { d_->update.setSql(sql); }
void DataSet::setDeleteSql(const QString &sql) { d_->remove.setSql(sql); }
void DataSet::setRefreshSql(const QString &sql) { d_->refresh.setSql(sql); }
QString DataSet::selectSql() const { return d_->select.sql(); }
// Keys are stored upper case, the same case selectParams keeps, so a later call with another case
// replaces the earlier value.
void DataSet::setParam(const QString &name, const QVariant &value) { d_->selectParams.insert(name.toUpper(), value); }
void DataSet::setAutoCommit(bool on) { d_->autoCommit = on; }
void DataSet::setRefreshAfterPost(bool on) { d_->refreshAfterPost = on; }
void DataSet::setRefreshAfterDelete(bool on) { d_->refreshAfterDelete = on; }
void DataSet::setOnNewRecord(std::function<void(DataSet &)> hook) { d_->onNewRecord = std::move(hook); }

bool DataSet::canModify() const
{
    return !d_->insert.isEmpty() || !d_->update.isEmpty() || !d_->remove.isEmpty();
}

// Parameter names are checked against the select before it runs; the fetched rows then go through
// openWith, which sets the cursor and the signals.
void DataSet::open()
{
    if (isOpen())
        return;
    d_->select.requireKnownNames(d_->selectParams.keys());
    openWith(std::move(d_->select.run(d_->readTr, d_->selectParams, true).rows));
}

void DataSet::openWith(RowSet &&rows)
{
    close();
    d_->rows = std::move(rows);
    d_->state = State::Browse;
    d_->current = d_->rows.rowCount() > 0 ? 0 : -1;
    emit rowsReset();
    emit stateChanged(d_->state);
    emit currentRowChanged(d_->current);
    emit opened();
}

// The edit buffer is dropped without posting, so anything typed and not posted is lost.
void DataSet::close()
{
    if (!isOpen())
        return;
    d_->state = State::Inactive;
    d_->rows = RowSet{};
    d_->current = -1;
    d_->buffer.clear();
    d_->modified = false;
    emit stateChanged(d_->state);
    emit rowsReset();
    emit currentRowChanged(-1);
    emit closed();
}

bool DataSet::isOpen() const { return d_->state != State::Inactive; }
DataSet::State DataSet::state() const { return d_->state; }
const QVector<Field> &DataSet::fields() const { return d_->rows.layout.fields; }

int DataSet::fieldIndex(const QString &name) const
{
    return d_->rows.layout.indexOf(name);
}

int DataSet::rowCount() const { return d_->rows.rowCount(); }
int DataSet::currentRow() const { return d_->current; }

// The same row returns at once, so clicking the current row does not finish an edit. Otherwise
// checkBrowseMode may post (and throw, leaving the cursor in place) or cancel an insert, which
// removes that row.
void DataSet::setCurrentRow(int row)
{
    if (!isOpen() || row == d_->current)
        return;
    const int before = rowCount();
    const int from = d_->current;
    checkBrowseMode();
    // Example: an unchanged insert at row 2 with 5 rows, target 4. The cancel leaves 4 rows, and 4
    // > 2 gives 3, the same row the caller aimed at.
    if (rowCount() < before && row > from)
        --row; // the unchanged new row above the target was dropped
    row = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    if (row == d_->current)
        return;
    d_->current = row;
    emit currentRowChanged(row);
}

void DataSet::first() { setCurrentRow(0); }
// At row 0 this asks for row 0 again and so does nothing; next at the last row does likewise.
void DataSet::prior() { setCurrentRow(std::max(0, d_->current - 1)); }
void DataSet::next() { setCurrentRow(std::min(rowCount() - 1, d_->current + 1)); }
void DataSet::last() { setCurrentRow(rowCount() - 1); }

// Out-of-range rows or fields give a null value rather than an error.
QVariant DataSet::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fields().size())
        return {};
    if (row == d_->current && d_->editing())
        return d_->buffer[field];
    return d_->rows.value(row, field);
}

QVariant DataSet::fieldValue(const QString &name) const
{
    return value(d_->current, d_->requireField(name));
}

QString DataSet::fieldText(const QString &name) const
{
    return textOf(fieldValue(name));
}

// Reads the row set, never the buffer, so it stays the value as read until a post stores the
// buffer. An unknown name throws even when there is no current row.
QVariant DataSet::oldValue(const QString &name) const
{
    const int field = d_->requireField(name);
    if (d_->current < 0)
        return {};
    return d_->rows.value(d_->current, field);
}

// Setting modified is what makes checkBrowseMode post rather than cancel.
void DataSet::setFieldValue(int field, const QVariant &value)
{
    if (!d_->editing())
        throw Error(Error::Kind::General, "Dataset tidak sedang diubah atau ditambah: " + d_->select.sql().simplified());
    if (field < 0 || field >= fields().size())
        throw Error(Error::Kind::General, QString("Nomor kolom %1 di luar jangkauan").arg(field));
    d_->buffer[field] = value;
    d_->modified = true;
    emit rowChanged(d_->current);
}

void DataSet::setFieldValue(const QString &name, const QVariant &value)
{
    setFieldValue(d_->requireField(name), value);
}

bool DataSet::isModified() const { return d_->modified; }

// Outside Insert state, including Browse, the update statement decides. The name is upper-cased
// before the lookup in the statement's parameter names.
bool DataSet::isFieldWritable(int field) const
{
    if (field < 0 || field >= fields().size())
        return false;
    const Statement &statement = d_->state == State::Insert ? d_->insert : d_->update;
    return statement.parameterNames().contains(fields()[field].name.toUpper());
}

// The new row takes the current index and pushes the current row down; on an empty set it goes to
// row 0.
void DataSet::insert()
{
    d_->requireOpen();
    checkBrowseMode();
    const int row = d_->current < 0 ? 0 : d_->current;
    const Values empty(fields().size());
    d_->rows.insertValues(row, empty);
    d_->current = row;
    d_->buffer = empty;
    d_->state = State::Insert;
    emit rowInserted(row);
    emit currentRowChanged(row);
    emit stateChanged(d_->state);
    // The hook runs once the state is Insert, so it may call setFieldValue. Resetting modified
    // afterwards means a row holding only hook values is cancelled, not posted, when the cursor
    // leaves it.
    if (d_->onNewRecord)
        d_->onNewRecord(*this);
    d_->modified = false; // defaults of a new row are no change of the user's
}

void DataSet::edit()
{
    d_->requireOpen();
    if (d_->editing())
        return;
    // On an empty dataset edit starts an insert instead.
    if (isEmpty()) {
        insert();
        return;
    }
    d_->buffer = d_->stored(d_->current);
    d_->modified = false;
    d_->state = State::Edit;
    emit stateChanged(d_->state);
}

void DataSet::cancel()
{
    if (!d_->editing())
        return;
    const bool inserting = d_->state == State::Insert;
    d_->state = State::Browse;
    d_->buffer.clear();
    d_->modified = false;
    // Cancelling an insert removes its placeholder row; cancelling an edit only re-signals the row
    // so views show the stored values again.
    if (inserting)
        d_->removeRow(d_->current);
    else
        emit rowChanged(d_->current);
    emit stateChanged(d_->state);
}

void DataSet::checkBrowseMode()
{
    if (!d_->editing())
        return;
    if (d_->modified)
        post();
    else
        cancel();
}

// The edit is finished first, so the search runs over stored values only, from row 0, and stops at
// the first match.
bool DataSet::locate(const QString &field, const QString &value)
{
    d_->requireOpen();
    const int index = d_->requireField(field);
    checkBrowseMode();
    for (int row = 0; row < rowCount(); ++row) {
        if (textOf(d_->rows.value(row, index)) == value) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace fb
