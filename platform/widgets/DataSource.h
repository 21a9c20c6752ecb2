#pragma once

#include "ShownRows.h"
#include "fb/DataSet.h"

#include <QObject>
#include <QPointer>

namespace widgets {

// Binds one dataset to any number of controls. The controls connect to the source once;
// the source passes the dataset's signals on, so the dataset can be swapped (or destroyed)
// without the controls noticing anything but dataSetChanged().
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(fb::DataSet *dataSet, QObject *parent = nullptr);

    void setDataSet(fb::DataSet *dataSet);
    fb::DataSet *dataSet() const { return dataSet_.data(); }
    bool isActive() const { return dataSet_ && dataSet_->isOpen(); }
    // Inactive when there is no dataset.
    fb::DataSet::State state() const;

    // Before an action on the dataset (post, move, refresh), the controls write what is
    // typed in their open editors into the record; before a cancel they drop it.
    void updateRecord() { emit updateRecordRequested(); }
    void discardPendingEdits() { emit discardRequested(); }

    // The rows a grid over this source shows (owner: the object that holds them, so a
    // grid that goes takes its rows with it). Without one every row is shown.
    void setShownRows(const ShownRows *rows, QObject *owner);
    int shownCount() const;
    int shownDataSetRow(int shownIndex) const; // -1 when out of range
    int shownIndexOf(int dataSetRow) const;    // -1 when hidden
    // The row the dataset's cursor is on, when it is shown; -1 otherwise.
    int shownCurrentIndex() const;
    // Told by the grid after its search changed which rows are shown.
    void announceShownRowsChanged() { emit shownRowsChanged(); }

signals:
    void updateRecordRequested();
    void discardRequested();
    void dataSetChanged();
    void stateChanged(fb::DataSet::State state);
    void currentRowChanged(int row);
    void rowsReset();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void shownRowsChanged();

private:
    const ShownRows *liveShownRows() const { return shownRowsOwner_ ? shownRows_ : nullptr; }

    QPointer<fb::DataSet> dataSet_;
    const ShownRows *shownRows_ = nullptr;
    QPointer<QObject> shownRowsOwner_;
};

} // namespace widgets
