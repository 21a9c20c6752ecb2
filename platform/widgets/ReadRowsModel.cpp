/*
 * Serves fixed headers and a wholesale-replaced list of rows to a view as a flat, read-only table
 * of text, with date-times formatted for display. The same table is handed out for export.
 */
#include "ReadRowsModel.h"

#include "display/DisplayFormat.h"

#include <QDateTime>

namespace widgets {

ReadRowsModel::ReadRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent)
    , table_{headers, {}}
{
}

void ReadRowsModel::setRows(QList<QVariantList> rows)
{
    // The whole list is swapped inside a reset, so views drop every index into the old rows.
    beginResetModel();
    table_.rows = std::move(rows);
    endResetModel();
}

int ReadRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int ReadRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(table_.headers.size());
}

QVariant ReadRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // QList::value gives an empty QVariant for a column past the end of a short row, so that cell
    // shows empty.
    const QVariant value = table_.rows.at(index.row()).value(index.column());
    if (value.typeId() == QMetaType::QDateTime)
        return display::dateTimeText(value.toDateTime());
    return value.toString(); // plain text: a value holding markup is shown as it is
}

QVariant ReadRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers in the vertical header count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return table_.headers.value(section);
}

} // namespace widgets
