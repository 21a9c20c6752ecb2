#include "DBVerticalGrid.h"

#include "CellDelegate.h"
#include "DataSource.h"
#include "GridExport.h"
#include "RecordModel.h"

#include "RecordActions.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace widgets {

DBVerticalGrid::DBVerticalGrid(QWidget *parent)
    : QTableView(parent)
    , delegate_(new CellDelegate(this))
    , report_(guard::showStandardError)
    , confirmDelete_(defaultDeleteConfirmation(this))
{
    setItemDelegate(delegate_);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // The label column: the field names, left aligned, a fixed width.
    verticalHeader()->setFixedWidth(LabelWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(delegate_, &CellDelegate::editStarted, this, [this](const QModelIndex &index) {
        if (model_)
            model_->beginEdit(index);
    });
    makeModel();
    setEditing(editing_);
    // One record is shown, but the export takes every record of the dataset.
    installCsvExport(
        this,
        [this] {
            const fb::DataSet *ds = source_ ? source_->dataSet() : nullptr;
            return ds ? exportTableOf(*ds, shownColumns(ds, fields_)) : ExportTable{};
        },
        [this] { return exportName_; });
    connect(qApp, &QApplication::focusChanged, this, &DBVerticalGrid::onFocusChanged);
}

// QWidget's destructor moves the focus away after this class is gone: the application's
// focus signal must not reach a half-destroyed record.
DBVerticalGrid::~DBVerticalGrid()
{
    disconnect(qApp, &QApplication::focusChanged, this, &DBVerticalGrid::onFocusChanged);
}

void DBVerticalGrid::setDataSource(DataSource *source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &DataSource::updateRecordRequested, this, [this] {
            delegate_->commitEditor(indexWidget(currentIndex()));
        });
        connect(source, &DataSource::discardRequested, this, [this] {
            delegate_->discardEditor(indexWidget(currentIndex()));
        });
    }
    makeModel();
}

void DBVerticalGrid::setFields(const GridColumns &fields)
{
    fields_ = fields;
    model_->setFields(fields);
}

void DBVerticalGrid::setErrorReporter(guard::ErrorSink report)
{
    report_ = std::move(report);
    model_->setErrorReporter(report_);
}

void DBVerticalGrid::makeModel()
{
    auto *old = model_;
    model_ = new RecordModel(source_, this);
    model_->setFields(fields_);
    model_->setErrorReporter(report_);
    model_->setEditable(editing_);
    QItemSelectionModel *oldSelection = selectionModel();
    setModel(model_);
    delete oldSelection; // the view does not free the selection model it replaces
    delete old;
    // A reset closes every editor; the always-shown one opens again on the first row.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        editorAt_ = QPersistentModelIndex();
        setCurrentIndex(firstEditableIndex());
        showEditor();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        // Editable flags follow the record (none while the dataset is empty).
        if (!editorAt_.isValid())
            showEditor();
    });
    setCurrentIndex(firstEditableIndex());
    showEditor();
}

// The record opens on the first field the user can type into: a key that the statements
// never write is shown, but the keyboard starts below it.
QModelIndex DBVerticalGrid::firstEditableIndex() const
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (index.flags() & Qt::ItemIsEditable)
            return index;
    }
    return model_->index(0, 0);
}

void DBVerticalGrid::setEditing(bool on)
{
    editing_ = on;
    model_->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    showEditor();
}

// Keeps one editor open on the current row while editing is on; flag rows need none
// (a click or the space bar ticks them).
void DBVerticalGrid::showEditor()
{
    const QModelIndex current = currentIndex();
    if (editorAt_.isValid() && editorAt_ != current) {
        closePersistentEditor(editorAt_);
        editorAt_ = QPersistentModelIndex();
    }
    if (!editing_) {
        if (editorAt_.isValid())
            closePersistentEditor(editorAt_);
        editorAt_ = QPersistentModelIndex();
        return;
    }
    if (!current.isValid() || editorAt_.isValid() || !(current.flags() & Qt::ItemIsEditable))
        return;
    openPersistentEditor(current);
    editorAt_ = current;
    QWidget *editor = indexWidget(current);
    if (editor)
        editor->installEventFilter(this);
    if (editor && hasFocus())
        editor->setFocus();
}

void DBVerticalGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    showEditor();
}

bool DBVerticalGrid::deleteCurrentRecord()
{
    return widgets::deleteCurrentRecord(source_, confirmDelete_, report_);
}

namespace {

bool isDeleteRecordKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier);
}

} // namespace

void DBVerticalGrid::keyPressEvent(QKeyEvent *event)
{
    if (!isDeleteRecordKey(event))
        return QTableView::keyPressEvent(event);
    event->accept();
    deleteCurrentRecord();
}

bool DBVerticalGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || !isDeleteRecordKey(static_cast<QKeyEvent *>(event)))
        return QTableView::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        deleteCurrentRecord();
    return true;
}

// Focus gone from the control and its editor to another widget of the same window is
// leaving it; switching windows or opening a popup or a message box is not.
void DBVerticalGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [this](const QWidget *widget) { return widget == this || isAncestorOf(widget); };
    if (old && now && inside(old) && !inside(now) && now->window() == window())
        cancelUntouchedInsert(source_, report_);
}

// Tab and Backtab move between rows (one value column), not across columns.
QModelIndex DBVerticalGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveNext)
        cursorAction = MoveDown;
    else if (cursorAction == MovePrevious)
        cursorAction = MoveUp;
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace widgets
