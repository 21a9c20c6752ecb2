/*
 * Holds the trail rows for a table view: setRows swaps in the whole list inside a model reset, and
 * the column count comes from the headers given at construction, never from the rows themselves.
 */
#include "TrailRowsModel.h"

#include "display/DisplayFormat.h"

#include <QDateTime>

TrailRowsModel::TrailRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent)
    , table_{headers, {}}
{
}

void TrailRowsModel::setRows(QList<QVariantList> rows)
{
    beginResetModel();
    table_.rows = std::move(rows);
    endResetModel();
}

int TrailRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int TrailRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(table_.headers.size());
}

QVariant TrailRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // A row shorter than the headers gives an invalid QVariant for the missing columns, which
    // shows as empty text.
    const QVariant value = table_.rows.at(index.row()).value(index.column());
    if (value.typeId() == QMetaType::QDateTime)
        return display::dateTimeText(value.toDateTime());
    return value.toString(); // plain text: a value holding markup is shown as it is
}

QVariant TrailRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 in the vertical header, whatever order the rows hold.
    if (orientation == Qt::Vertical)
        return section + 1;
    return table_.headers.value(section);
}
