/*
 * Adapts an fb::DataSet to a read-only Qt table. Each column's field name is mapped to a dataset
 * field index once at construction and again whenever the dataset resets its rows. data() reads
 * cells through that cached index, and displayText formats numbers and dates for display. Row
 * counts come straight from the dataset, and the vertical header's marker follows the dataset's
 * current row.
 */
#include "FeeGridModel.h"

#include "fb/DataSet.h"

#include <display/DisplayFormat.h>

FeeGridModel::FeeGridModel(fb::DataSet &dataSet, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , dataSet_(dataSet)
    , columns_(std::move(columns))
{
    resetFromDataSet();
    // Opening and closing replace the whole row set; the grid then reads it anew.
    connect(&dataSet_, &fb::DataSet::rowsReset, this, &FeeGridModel::resetFromDataSet);
    connect(&dataSet_, &fb::DataSet::currentRowChanged, this, [this](int) {
        // The whole vertical header is announced as changed, because the old current row must lose
        // its marker and the new one gain it. With no rows the range is 0 to 0.
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    });
}

void FeeGridModel::resetFromDataSet()
{
    beginResetModel();
    fieldIndexes_.clear();
    for (const Column &column : columns_)
        fieldIndexes_ << dataSet_.fieldIndex(column.field);
    endResetModel();
}

int FeeGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataSet_.rowCount();
}

int FeeGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString FeeGridModel::displayText(const QVariant &value, bool thousands)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (thousands)
        return display::wholeNumberText(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return display::dateText(value.toDate());
    return value.toString();
}

QVariant FeeGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int field = fieldIndexes_.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return columns_.at(index.column()).thousands ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    // Alignment is answered even for a field the dataset lacks. Any other role, or a field whose
    // index is -1, gets an empty value.
    if (role != Qt::DisplayRole || field < 0)
        return {};
    return displayText(dataSet_.value(index.row(), field), columns_.at(index.column()).thousands);
}

QVariant FeeGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? columns_.at(section).field : QVariant();
    // The row indicator marks the dataset's current row.
    return section == dataSet_.currentRow() ? QStringLiteral("\u25B6") : QString();
}
