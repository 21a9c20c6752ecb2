/*
 * Presents a data source's dataset as a table model without copying rows. rebuild works out the
 * shown columns and the row count, and the source's row signals are turned into matching change,
 * insert and remove notifications. announcedRows_ is the count views were told, and it changes
 * only between the begin and end calls. While a search text is active, the RowFilter maps between
 * model rows and dataset rows. markRow keeps the vertical header's indicator on the dataset's
 * current row, and search texts can be built ahead of time in timed slices driven by a single-shot
 * timer.
 */
#include "DataSetTableModel.h"

#include "CellValue.h"
#include "DataSource.h"

#include <algorithm>
#include <QElapsedTimer>

namespace widgets {

using fb::DataSet;

DataSetTableModel::DataSetTableModel(DataSource *source, QObject *parent)
    : DataCellModel(source, parent)
{
    connectSource();
    rebuild();
}

void DataSetTableModel::connectSource()
{
    if (!source_)
        return;
    connect(source_, &DataSource::dataSetChanged, this, &DataSetTableModel::rebuild);
    connect(source_, &DataSource::rowsReset, this, &DataSetTableModel::rebuild);
    connect(source_, &DataSource::rowChanged, this, &DataSetTableModel::onRowChanged);
    connect(source_, &DataSource::rowInserted, this, &DataSetTableModel::onRowInserted);
    connect(source_, &DataSource::rowRemoved, this, &DataSetTableModel::onRowRemoved);
    connect(source_, &DataSource::currentRowChanged, this, &DataSetTableModel::onCurrentRowChanged);
    connect(source_, &DataSource::stateChanged, this, [this](DataSet::State state) {
        // Opening or closing without a row reset still changes the columns; any other
        // state change only changes the row indicator.
        const DataSet *ds = source_->dataSet();
        // Example: the dataset closes (Inactive) while columns are shown, so the two sides differ
        // and the model is rebuilt to empty. A change to Edit state with columns shown leaves both
        // sides false, so only the indicator is repainted.
        if ((state == DataSet::State::Inactive) != shown_.isEmpty())
            rebuild();
        else
            markRow(ds ? ds->currentRow() : -1);
    });
}

void DataSetTableModel::setColumns(const GridColumns &columns)
{
    columns_ = columns;
    rebuild();
}

void DataSetTableModel::rebuild()
{
    beginResetModel();
    const DataSet *ds = source_ ? source_->dataSet() : nullptr;
    shown_ = shownColumns(ds, columns_);
    // ds->rowCount() is read only when columns are shown; with no columns the model has zero rows.
    const int rows = shown_.isEmpty() ? 0 : ds->rowCount();
    announcedRows_ = rows;
    // The filter's cached texts describe the old rows, so they are dropped, and an active search
    // is run again over the new row count before views see the reset.
    filter_.invalidate();
    if (filter_.isActive())
        filter_.reapply(rows, searchTextFunction());
    markedRow_ = ds ? ds->currentRow() : -1;
    endResetModel();
    // The timer exists only after setPrepareSearchTexts, the one place that creates it, and that
    // is also the only place prepareSearchTexts_ becomes true.
    if (prepareSearchTexts_ && rows > 0)
        prepareTimer_->start(firstSliceDelayMs);
}

void DataSetTableModel::setPrepareSearchTexts(bool on)
{
    prepareSearchTexts_ = on;
    if (!prepareTimer_) {
        prepareTimer_ = new QTimer(this);
        prepareTimer_->setSingleShot(true);
        connect(prepareTimer_, &QTimer::timeout, this, &DataSetTableModel::prepareSearchTextsSlice);
    }
    if (on && announcedRows_ > 0)
        prepareTimer_->start(firstSliceDelayMs);
    else if (!on)
        prepareTimer_->stop();
}

// One slice of a few milliseconds, so that input and painting wait no longer than that.
void DataSetTableModel::prepareSearchTextsSlice()
{
    constexpr qint64 sliceNs = 8'000'000;
    constexpr int rowsPerStep = 256;
    if (shown_.isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    const RowFilter::RowText rowText = searchTextFunction();
    // Each prepare call handles up to 256 rows, and the loop ends once it reports done. After 8 ms
    // (8,000,000 ns) the slice yields, and the zero-delay restart resumes the work in a later
    // event-loop turn.
    while (!filter_.prepare(announcedRows_, rowText, rowsPerStep)) {
        if (clock.nsecsElapsed() >= sliceNs) {
            prepareTimer_->start(0); // the next idle turn
            return;
        }
    }
}

QString DataSetTableModel::searchText(int dataSetRow) const
{
    // Flags and passwords are not searched: a password must not be findable by typing it.
    const DataSet &ds = *source_->dataSet();
    QString joined;
    for (const ShownColumn &c : shown_) {
        // Only Text columns are joined, each followed by the separator. Example: shown text
        // columns holding "Ann" and "Jakarta" give "Ann", separator, "Jakarta", separator.
        if (c.kind != ColumnKind::Text)
            continue;
        joined += cell::shownText(ds.fields().at(c.field), ds.value(dataSetRow, c.field));
        joined += RowFilter::columnSeparator;
    }
    return joined;
}

RowFilter::RowText DataSetTableModel::searchTextFunction() const
{
    // The lambda captures this, so it stays usable only as long as the model does.
    return [this](int row) { return searchText(row); };
}

void DataSetTableModel::setFilterText(const QString &text)
{
    if (text == filter_.text())
        return;
    // A new search can change any number of rows at once, so it is announced as a full reset
    // instead of row by row.
    beginResetModel();
    filter_.setText(text, announcedRows_, searchTextFunction());
    endResetModel();
}

int DataSetTableModel::dataSetRow(int modelRow) const
{
    if (modelRow < 0 || modelRow >= rowCount())
        return -1;
    // Without a search, model rows and dataset rows coincide; the rowCount() check returns -1 for
    // rows outside the shown range.
    return filter_.isActive() ? filter_.sourceRow(modelRow) : modelRow;
}

int DataSetTableModel::modelRow(int dataSetRow) const
{
    if (shown_.isEmpty() || dataSetRow < 0 || dataSetRow >= announcedRows_)
        return -1;
    return filter_.isActive() ? filter_.indexOf(dataSetRow) : dataSetRow;
}

int DataSetTableModel::nearestShownRow(int dataSetRow) const
{
    const int count = rowCount();
    if (count == 0)
        return -1;
    if (!filter_.isActive())
        return std::clamp(dataSetRow, 0, count - 1);
    // countBefore is the number of shown rows before dataSetRow, which is the model index of the
    // first shown row after it, and clamping falls back to the last shown row. Example: shown rows
    // 2, 5 and 9 and hidden row 6 give countBefore 2, so row 9; hidden row 10 gives 3, clamped to
    // 2, so row 9 again.
    return filter_.sourceRow(std::min(filter_.countBefore(dataSetRow), count - 1));
}

int DataSetTableModel::fieldIndex(int column) const
{
    return column >= 0 && column < shown_.size() ? shown_[column].field : -1;
}

ColumnKind DataSetTableModel::columnKind(int column) const
{
    // Columns outside the shown range count as Text.
    return column >= 0 && column < shown_.size() ? shown_[column].kind : ColumnKind::Text;
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || shown_.isEmpty())
        return 0;
    return filter_.isActive() ? filter_.count() : announcedRows_;
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

std::optional<DataCellModel::Cell> DataSetTableModel::cellAt(const QModelIndex &index) const
{
    const int row = dataSetRow(index.row());
    if (row < 0 || index.column() < 0 || index.column() >= shown_.size())
        return std::nullopt;
    return Cell{row, shown_[index.column()]};
}

QString DataSetTableModel::rowMarker(DataSet::State state)
{
    switch (state) {
    case DataSet::State::Edit:
        return QStringLiteral("I");
    case DataSet::State::Insert:
        return QStringLiteral("*");
    default:
        return QString(QChar(0x25B6)); // a right-pointing triangle
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < shown_.size() ? QVariant(shown_[section].title) : QVariant();
    const DataSet *ds = source_ ? source_->dataSet() : nullptr;
    // The dataSetRow < 0 test stops a section outside the rows from getting a marker while
    // currentRow() is -1.
    if (!ds || dataSetRow(section) != ds->currentRow() || dataSetRow(section) < 0)
        return QString();
    return rowMarker(ds->state());
}

void DataSetTableModel::onRowChanged(int row)
{
    // The filter refreshes the row's search text first, so modelRow below sees the updated state.
    filter_.rowChanged(row, searchTextFunction());
    const int shownRow = modelRow(row);
    if (shownRow >= 0 && !shown_.isEmpty())
        emit dataChanged(index(shownRow, 0), index(shownRow, columnCount() - 1));
}

void DataSetTableModel::onRowInserted(int row)
{
    // With no columns shown the row cannot be announced on its own, so the whole model is rebuilt.
    if (shown_.isEmpty())
        return rebuild();
    // Example: with shown dataset rows 1 and 4, a row inserted at 3 is announced at model row 1.
    const int at = filter_.isActive() ? filter_.countBefore(row) : row;
    // The dataset already holds the row; announcing it afterwards keeps views in step.
    beginInsertRows({}, at, at);
    filter_.rowInserted(row, searchTextFunction());
    ++announcedRows_;
    endInsertRows();
}

void DataSetTableModel::onRowRemoved(int row)
{
    if (shown_.isEmpty())
        return;
    // The dataset no longer holds the row, so its place is found without asking it.
    const int at = filter_.isActive() ? filter_.indexOf(row) : row;
    // A row the search had hidden was never shown to views, so only the filter and the count are
    // updated and no remove is announced.
    if (at < 0) {
        filter_.rowRemoved(row);
        --announcedRows_;
        return;
    }
    beginRemoveRows({}, at, at);
    filter_.rowRemoved(row);
    --announcedRows_;
    endRemoveRows();
}

// The dataset's own cursor, not the signal's row: a listener (the grid keeping the cursor
// on a shown row) may have moved it again before this slot runs for the outer signal.
void DataSetTableModel::onCurrentRowChanged(int)
{
    const DataSet *ds = source_ ? source_->dataSet() : nullptr;
    markRow(ds ? ds->currentRow() : -1);
}

// Redraws the row indicator of the previously and the newly current row.
void DataSetTableModel::markRow(int dataSetRow)
{
    // The previous row is located before markedRow_ is replaced. A row that is hidden gives -1 and
    // gets no repaint.
    const int previous = modelRow(markedRow_);
    markedRow_ = dataSetRow;
    const int current = modelRow(dataSetRow);
    if (previous >= 0)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (current >= 0)
        emit headerDataChanged(Qt::Vertical, current, current);
}

} // namespace widgets
