#pragma once

#include "CsvExport.h"

#include <QAbstractTableModel>

namespace widgets {

// The rows a read off the window's thread brought, as a view's grid shows them: read only,
// times in the locale's date format with a four-digit year, everything else as stored
// text. The rows are kept as read, so the CSV export writes exactly what the server returned.
class ReadRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ReadRowsModel(const QStringList &headers, QObject *parent = nullptr);

    void setRows(QList<QVariantList> rows);
    void clear() { setRows({}); }
    const QList<QVariantList> &rows() const { return table_.rows; }
    const ExportTable &table() const { return table_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ExportTable table_;
};

} // namespace widgets
