#include "DBGrid.h"

#include "CellDelegate.h"
#include "DataSetTableModel.h"
#include "DataSource.h"
#include "GridExport.h"
#include "GridFindDialog.h"
#include "GridTableView.h"
#include "RecordActions.h"
#include "fb/DataSet.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace widgets {

using fb::DataSet;

DBGrid::DBGrid(QWidget *parent)
    : QWidget(parent)
    , searchBox_(new QLineEdit(this))
    , view_(new GridTableView(this))
    , confirmDelete_(defaultDeleteConfirmation(this))
    , report_(guard::showStandardError)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(searchBox_);
    layout->addWidget(view_);
    searchBox_->setPlaceholderText(tr("Search"));
    searchBox_->setClearButtonEnabled(true);
    searchBox_->hide();
    setFocusProxy(view_);

    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (isSearchPanelVisible())
            focusSearchBox();
        else
            showFindDialog();
    });
    connect(searchBox_, &QLineEdit::textChanged, this, &DBGrid::onSearchTextChanged);
    // Insert means a new row in the search box too, which has no use of its own for it.
    auto *insertFromSearch = new QShortcut(QKeySequence(Qt::Key_Insert), searchBox_);
    insertFromSearch->setContext(Qt::WidgetShortcut);
    connect(insertFromSearch, &QShortcut::activated, this, &DBGrid::insertRequested);
    connect(view_, &GridTableView::deleteRequested, this, [this] { deleteCurrentRecord(); });
    connect(view_, &GridTableView::focusLeft, this, &DBGrid::onFocusLeft);
    connect(view_, &GridTableView::insertRequested, this, &DBGrid::insertRequested);
    connect(view_, &GridTableView::cancelRequested, this, &DBGrid::cancelRequested);
    connect(view_->cellDelegate(), &CellDelegate::editStarted, this, [this](const QModelIndex &index) {
        if (model_)
            model_->beginEdit(index);
    });
    makeModel();
    installCsvExport(view_, [this] { return exportTableOf(*model_); }, [this] { return exportName_; });
}

void DBGrid::setDataSource(DataSource *source)
{
    if (source_) {
        disconnect(source_, nullptr, this, nullptr);
        source_->setShownRows(nullptr, nullptr);
    }
    source_ = source;
    if (source) {
        connect(source, &DataSource::currentRowChanged, this, &DBGrid::onDataSetMoved);
        connect(source, &DataSource::stateChanged, this, &DBGrid::onDataSetMoved);
        connect(source, &DataSource::updateRecordRequested, this, [this] {
            view_->cellDelegate()->commitEditor(view_->indexWidget(view_->currentIndex()));
        });
        connect(source, &DataSource::discardRequested, this, [this] {
            view_->cellDelegate()->discardEditor(view_->indexWidget(view_->currentIndex()));
        });
    }
    makeModel();
}

void DBGrid::setColumns(const GridColumns &columns)
{
    columns_ = columns;
    if (model_)
        model_->setColumns(columns);
}

void DBGrid::setErrorReporter(guard::ErrorSink report)
{
    report_ = std::move(report);
    if (model_)
        model_->setErrorReporter(report_);
}

// The model belongs to one data source; a new source gets a new model.
void DBGrid::makeModel()
{
    auto *old = model_;
    model_ = new DataSetTableModel(source_, this);
    model_->setColumns(columns_);
    model_->setErrorReporter(report_);
    model_->setFilterText(searchBox_->text());
    model_->setPrepareSearchTexts(isSearchPanelVisible());
    QItemSelectionModel *oldSelection = view_->selectionModel();
    view_->setModel(model_);
    delete oldSelection; // the view does not free the selection model it replaces
    delete old;
    if (source_)
        source_->setShownRows(model_, model_);
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::onDataSetMoved);
    columnsFitted_ = false;
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::fitColumnsOnce);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DBGrid::followDataSet);
    connect(model_, &QAbstractItemModel::dataChanged, this, &DBGrid::widenColumnsFor);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &DBGrid::followDataSet);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBGrid::onViewRowChanged);
    applyOptions();
    followDataSet();
}

void DBGrid::setEditing(bool on)
{
    editing_ = on;
    applyOptions();
}

void DBGrid::setRowSelect(bool on)
{
    rowSelect_ = on;
    applyOptions();
}

void DBGrid::applyOptions()
{
    model_->setEditable(editing_);
    view_->setEditTriggers(editing_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                    : QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(rowSelect_ ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Reselect so the highlight matches the new behaviour at once.
    const QModelIndex current = view_->currentIndex();
    if (current.isValid())
        view_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect
                                                              | (rowSelect_ ? QItemSelectionModel::Rows
                                                                            : QItemSelectionModel::NoUpdate));
}

void DBGrid::setSearchPanelVisible(bool on)
{
    searchBox_->setVisible(on);
    model_->setPrepareSearchTexts(on);
    if (!on)
        searchBox_->clear();
}

bool DBGrid::isSearchPanelVisible() const
{
    return !searchBox_->isHidden();
}

void DBGrid::focusSearchBox()
{
    if (!isSearchPanelVisible())
        return;
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
}

// While a search hides rows, a browsing cursor stays on a shown row: after a search,
// a delete, a reload or a post it moves to the nearest one, so that Delete and Edit can
// only ever reach a row the user sees. With no row shown the cursor stays where it is,
// the view shows no current row and the row actions are disabled.
void DBGrid::keepCursorOnShownRow()
{
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    if (!ds || !ds->isOpen() || ds->state() != DataSet::State::Browse || !model_->isFiltering())
        return;
    const int row = ds->currentRow();
    if (row < 0 || model_->modelRow(row) >= 0)
        return;
    const int nearest = model_->nearestShownRow(row);
    if (nearest >= 0)
        guard::guarded(report_, [&] { ds->setCurrentRow(nearest); });
}

void DBGrid::onDataSetMoved()
{
    keepCursorOnShownRow();
    followDataSet();
}

GridFindDialog *DBGrid::findDialog()
{
    if (!findDialog_)
        findDialog_ = new GridFindDialog(this, [this](const QString &text) { return findNext(text); });
    return findDialog_;
}

void DBGrid::showFindDialog()
{
    GridFindDialog *dialog = findDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->findText()->setFocus(Qt::ShortcutFocusReason);
    dialog->findText()->selectAll();
}

bool DBGrid::findNext(const QString &text)
{
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    const int rows = model_->rowCount();
    if (!ds || !ds->isOpen() || text.isEmpty() || rows == 0)
        return false;
    const int start = model_->modelRow(ds->currentRow()); // -1: start at the first row
    for (int step = 1; step <= rows; ++step) {
        const int row = model_->dataSetRow((start + step + rows) % rows);
        if (model_->searchText(row).contains(text, Qt::CaseInsensitive))
            return guard::guarded(report_, [&] { ds->setCurrentRow(row); });
    }
    return false;
}

// Puts the view's current cell on the dataset's current row, keeping the column.
void DBGrid::followDataSet()
{
    const DataSet *ds = source_ ? source_->dataSet() : nullptr;
    const int row = ds && ds->isOpen() ? model_->modelRow(ds->currentRow()) : -1;
    const QModelIndex current = view_->currentIndex();
    if (row == current.row() && current.isValid())
        return;
    following_ = true;
    if (row < 0) {
        view_->selectionModel()->clearCurrentIndex();
        view_->clearSelection();
    } else {
        const QModelIndex target = model_->index(row, std::max(0, current.column()));
        view_->setCurrentIndex(target);
        view_->scrollTo(target);
    }
    following_ = false;
}

// When data first opens, each column takes the width its title and values need (text
// columns without rows: their declared length), up to a limit, so long names and
// positions are not cut. Later reloads keep what the user has made of the widths.
void DBGrid::fitColumnsOnce()
{
    const DataSet *ds = source_ ? source_->dataSet() : nullptr;
    if (columnsFitted_ || !ds || !ds->isOpen() || model_->columnCount() == 0)
        return;
    columnsFitted_ = true;
    const int charWidth = view_->fontMetrics().averageCharWidth();
    const int sampledRows = std::min(model_->rowCount(), fittedRowSample);
    for (int column = 0; column < model_->columnCount(); ++column) {
        // Measured row by row rather than through the view, which looks only at the rows
        // its viewport shows and has no viewport yet when the data opens before showing.
        int width = view_->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < sampledRows; ++row)
            width = std::max(width, view_->sizeHintForIndex(model_->index(row, column)).width());
        const int field = model_->fieldIndex(column);
        if (ds->isEmpty() && field >= 0 && ds->fields().at(field).isText())
            width = std::max(width, std::min(ds->fields().at(field).length, fittedTextChars) * charWidth);
        view_->setColumnWidth(column, std::min(width + charWidth, maxFittedColumnWidth));
    }
}

// A value typed or stored just now that is longer than its column widens the column, so
// what was typed is seen at once; columns never narrow here, and stay within the limit.
void DBGrid::widenColumnsFor(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!columnsFitted_ || !topLeft.isValid() || !bottomRight.isValid())
        return;
    const int charWidth = view_->fontMetrics().averageCharWidth();
    const int lastRow = std::min(bottomRight.row(), topLeft.row() + fittedRowSample - 1);
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        int needed = 0;
        for (int row = topLeft.row(); row <= lastRow; ++row)
            needed = std::max(needed, view_->sizeHintForIndex(model_->index(row, column)).width() + charWidth);
        needed = std::min(needed, maxFittedColumnWidth);
        if (needed > view_->columnWidth(column))
            view_->setColumnWidth(column, needed);
    }
}

// The user moved to another row: move the dataset's cursor there. Moving finishes an
// edit; when that post fails the view goes back to the row still being edited.
void DBGrid::onViewRowChanged(const QModelIndex &current)
{
    if (following_ || !source_ || !source_->dataSet() || !current.isValid())
        return;
    DataSet &ds = *source_->dataSet();
    const int row = model_->dataSetRow(current.row());
    if (row < 0 || row == ds.currentRow())
        return;
    if (!guard::guarded(report_, [&] { ds.setCurrentRow(row); }))
        QMetaObject::invokeMethod(this, &DBGrid::followDataSet, Qt::QueuedConnection);
}

void DBGrid::onSearchTextChanged(const QString &text)
{
    model_->setFilterText(text); // its reset puts the cursor on a shown row
    if (source_)
        source_->announceShownRowsChanged();
}

bool DBGrid::deleteCurrentRecord()
{
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    // Only the row the user sees: with a search showing no row there is nothing to delete.
    if (ds && ds->isOpen() && model_->modelRow(ds->currentRow()) < 0)
        return false;
    return widgets::deleteCurrentRecord(source_, confirmDelete_, report_);
}

// Leaving the grid drops a new row nobody typed into.
void DBGrid::onFocusLeft(QWidget *newFocus)
{
    if (!isAncestorOf(newFocus))
        cancelUntouchedInsert(source_, report_);
}

} // namespace widgets
