#pragma once

#include "DeleteConfirmation.h"
#include "guard/Guard.h"
#include "GridColumn.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace widgets {

class DataSetTableModel;
class GridFindDialog;
class DataSource;
class GridTableView;

// A grid over the dataset of a data source, with an optional search box above it.
// Two options decide its mode: editing (cells editable, typing enters Edit state) and
// row select (whole rows selected). Browse mode is row select without editing, edit
// mode the reverse; only these two options change between the modes.
// The grid's current row and the dataset's cursor follow each other. Columns fit their
// content when data first opens and stay resizable and movable.
class DBGrid : public QWidget {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return source_.data(); }
    // Empty (the default): one column per field.
    void setColumns(const GridColumns &columns);

    void setEditing(bool on);
    bool isEditing() const { return editing_; }
    void setRowSelect(bool on);
    bool rowSelect() const { return rowSelect_; }

    void setSearchPanelVisible(bool on);
    bool isSearchPanelVisible() const;

    void setDeleteConfirmation(DeleteConfirmation confirm) { confirmDelete_ = std::move(confirm); }
    void setErrorReporter(guard::ErrorSink report);
    // The base of the file name "Ekspor ke CSV…" (context menu, Ctrl+E) suggests.
    void setExportName(const QString &name) { exportName_ = name; }

    QLineEdit *searchBox() const { return searchBox_; }
    GridTableView *view() const { return view_; }
    DataSetTableModel *model() const { return model_; }

    // Ctrl+Delete: asks "Delete record?" and deletes the current row. False when refused
    // or failed.
    bool deleteCurrentRecord();

    // Looks for text in the shown rows' text columns (never flags or passwords), from the
    // row after the current one round to the current one, and makes the first match the
    // current row. False when nothing matches.
    bool findNext(const QString &text);
    // Ctrl+F without a search box: the grid's find dialog (made on first use).
    GridFindDialog *findDialog();

signals:
    // The Insert key and Esc (outside a cell editor) in the grid: the owner carries them
    // out as its navigator's Insert and Cancel.
    void insertRequested();
    void cancelRequested();

private:
    void makeModel();
    void applyOptions();
    void keepCursorOnShownRow();
    void onDataSetMoved();
    void followDataSet();
    void fitColumnsOnce();
    void widenColumnsFor(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onViewRowChanged(const QModelIndex &current);
    void onSearchTextChanged(const QString &text);
    void onFocusLeft(QWidget *newFocus);
    void focusSearchBox();
    void showFindDialog();

    QPointer<DataSource> source_;
    GridColumns columns_;
    QLineEdit *searchBox_;
    GridTableView *view_;
    DataSetTableModel *model_ = nullptr;
    bool editing_ = false;
    bool rowSelect_ = true;
    bool following_ = false; // set while the view is moved to the dataset's cursor
    bool columnsFitted_ = false;
    static constexpr int fittedTextChars = 30;      // an empty text column's width at most
    static constexpr int fittedRowSample = 1000;    // rows measured for the widths
    static constexpr int maxFittedColumnWidth = 480; // pixels: one column never fills the view
    DeleteConfirmation confirmDelete_;
    guard::ErrorSink report_;
    QString exportName_;
    GridFindDialog *findDialog_ = nullptr;
};

} // namespace widgets
