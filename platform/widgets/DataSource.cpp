/*
 * Forwards the signals of the current dataset, so controls connect once to the source, and answers
 * which dataset rows a grid shows. setDataSet moves the forwarding connections to the new dataset
 * and emits dataSetChanged, and the dataset's destruction emits it too. The shown-row queries go
 * to the registered ShownRows only while its owner object is alive; otherwise every row of an open
 * dataset counts as shown.
 */
#include "DataSource.h"

namespace widgets {

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::DataSource(fb::DataSet *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(fb::DataSet *dataSet)
{
    if (dataSet_ == dataSet)
        return;
    // Dropping the old connections first keeps a replaced dataset from still driving the controls.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet) {
        using fb::DataSet;
        connect(dataSet, &DataSet::stateChanged, this, &DataSource::stateChanged);
        connect(dataSet, &DataSet::currentRowChanged, this, &DataSource::currentRowChanged);
        connect(dataSet, &DataSet::rowsReset, this, &DataSource::rowsReset);
        connect(dataSet, &DataSet::rowChanged, this, &DataSource::rowChanged);
        connect(dataSet, &DataSet::rowInserted, this, &DataSource::rowInserted);
        connect(dataSet, &DataSet::rowRemoved, this, &DataSource::rowRemoved);
        // Opening and closing also change what the controls may do.
        connect(dataSet, &DataSet::opened, this, [this] { emit stateChanged(state()); });
        connect(dataSet, &DataSet::closed, this, [this] { emit stateChanged(state()); });
        connect(dataSet, &QObject::destroyed, this, &DataSource::dataSetChanged);
    }
    emit dataSetChanged();
}

fb::DataSet::State DataSource::state() const
{
    return dataSet_ ? dataSet_->state() : fb::DataSet::State::Inactive;
}

void DataSource::setShownRows(const ShownRows *rows, QObject *owner)
{
    shownRows_ = rows;
    shownRowsOwner_ = owner;
    emit shownRowsChanged();
}

int DataSource::shownCount() const
{
    // liveShownRows returns null once the owner is gone, so a destroyed grid's rows are never
    // consulted.
    if (const ShownRows *rows = liveShownRows())
        return rows->shownCount();
    return isActive() ? dataSet_->rowCount() : 0;
}

int DataSource::shownDataSetRow(int shownIndex) const
{
    if (const ShownRows *rows = liveShownRows())
        return rows->dataSetRow(shownIndex);
    // Without a registered rows object, shown indexes are dataset rows. Example: with 3 rows,
    // index 2 gives 2 and index 3 gives -1.
    return shownIndex >= 0 && shownIndex < shownCount() ? shownIndex : -1;
}

int DataSource::shownIndexOf(int dataSetRow) const
{
    if (const ShownRows *rows = liveShownRows())
        return rows->modelRow(dataSetRow);
    return dataSetRow >= 0 && dataSetRow < shownCount() ? dataSetRow : -1;
}

int DataSource::shownCurrentIndex() const
{
    // -1 both when the dataset is missing or closed and when its current row is hidden.
    return isActive() ? shownIndexOf(dataSet_->currentRow()) : -1;
}

} // namespace widgets
