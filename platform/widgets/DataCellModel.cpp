/*
 * Implements the cell behaviour the grid models share: the subclass's cellAt maps an index to a
 * dataset row and a shown column, and data, setData, flags and beginEdit all reach the source's
 * current dataset through it. Edits are accepted only while the model is editable, and each one
 * runs inside guard::guarded, so an error goes to the reporter instead of leaving the model.
 */
#include "DataCellModel.h"

#include "CellValue.h"
#include "DataSource.h"

namespace widgets {

DataCellModel::DataCellModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , source_(source)
{
}

fb::DataSet *DataCellModel::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DataCellModel::setEditable(bool on)
{
    if (editable_ == on)
        return;
    editable_ = on;
    // The check keeps index(rowCount() - 1, ...) from being asked for row or column -1. When there
    // are cells, one dataChanged over all of them makes views query again, so they pick up the
    // changed flags.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant DataCellModel::data(const QModelIndex &index, int role) const
{
    const auto cell = cellAt(index);
    if (!cell)
        return {};
    return cell::data(*dataSet(), cell->row, cell->column.field, cell->column.kind, role);
}

bool DataCellModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const auto c = cellAt(index);
    if (!editable_ || !c || !cell::acceptsRole(c->column.kind, role) || !dataSet()->isFieldWritable(c->column.field))
        return false;
    fb::DataSet &ds = *dataSet();
    return guard::guarded(report_, [&] { cell::write(ds, c->row, c->column.field, c->column.kind, value, role); });
}

bool DataCellModel::beginEdit(const QModelIndex &index)
{
    const auto c = cellAt(index);
    if (!editable_ || !c)
        return false;
    fb::DataSet &ds = *dataSet();
    return guard::guarded(report_, [&] { cell::beginEdit(ds, c->row); });
}

Qt::ItemFlags DataCellModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto c = cellAt(index);
    // A field no write statement names is read-only: what was typed there would be lost.
    if (!editable_ || !c || !dataSet()->isFieldWritable(c->column.field))
        return f;
    // Flag columns are toggled through their check state instead of opening an editor.
    return f | (c->column.kind == ColumnKind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

} // namespace widgets
