#pragma once

#include "DataCellModel.h"
#include "RowFilter.h"
#include "ShownRows.h"

#include "fb/DataSet.h"

#include <QTimer>


namespace widgets {

class DataSource;

// A table model that reads its rows straight from the dataset of a data source (no
// copy) and follows the dataset's signals. Columns are every field of the dataset, or
// the visible entries of an explicit column list. With a search text set, only the rows
// containing it are shown (a list of matching row numbers kept inside the model).
// In editable mode setData writes into the dataset's edit buffer (Edit or Insert state);
// the row is posted by the dataset, like any other edit.
class DataSetTableModel : public DataCellModel, public ShownRows {
    Q_OBJECT
public:
    explicit DataSetTableModel(DataSource *source, QObject *parent = nullptr);

    // Empty: one text column per field, titled with the field name, in select order.
    void setColumns(const GridColumns &columns);
    const GridColumns &columns() const { return columns_; }

    // Case-insensitive substring over the visible text columns; empty shows every row.
    void setFilterText(const QString &text);
    QString filterText() const { return filter_.text(); }
    // Prepares the rows' search texts in the event loop's idle turns after each (re)load,
    // a few milliseconds at a time, so the first keystroke finds them ready. For grids
    // with a search box; off by default. The first slice waits firstSliceDelayMs, so the
    // freshly loaded rows are painted before it runs rather than after.
    void setPrepareSearchTexts(bool on);
    static constexpr int firstSliceDelayMs = 50;
    bool searchTextsPrepared() const { return filter_.isPrepared(announcedRows_); }

    int dataSetRow(int modelRow) const override;   // -1 when out of range
    int modelRow(int dataSetRow) const override;   // -1 when filtered out or out of range
    int shownCount() const override { return rowCount(); }
    bool isFiltering() const { return filter_.isActive(); }
    // The shown row nearest to a hidden one: the first shown below it, else the last
    // shown above it; -1 when no row is shown.
    int nearestShownRow(int dataSetRow) const;
    int fieldIndex(int column) const;     // the dataset field shown in a column
    // What a search looks in: the row's visible text columns, never flags or passwords.
    QString searchText(int dataSetRow) const;
    ColumnKind columnKind(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What the row indicator shows for the current row in each state.
    static QString rowMarker(fb::DataSet::State state);

protected:
    std::optional<Cell> cellAt(const QModelIndex &index) const override;

private:
    void connectSource();
    void rebuild();
    RowFilter::RowText searchTextFunction() const;
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onCurrentRowChanged(int row);
    void markRow(int dataSetRow);
    void prepareSearchTextsSlice();

    GridColumns columns_;
    QVector<ShownColumn> shown_;
    RowFilter filter_;
    bool prepareSearchTexts_ = false;
    QTimer *prepareTimer_ = nullptr;
    int markedRow_ = -1; // the row whose indicator was drawn last
    // Rows announced to views while no search is active. The dataset changes before it
    // signals, so the model counts for itself and changes the count only inside the
    // begin/end notifications.
    int announcedRows_ = 0;
};

} // namespace widgets
