#pragma once

#include "CsvExport.h"
#include "GridColumn.h"
#include "files/SaveFileDialog.h"

#include <functional>

class QAbstractItemView;
class QAction;
class QTableView;
class QWidget;

namespace fb {
class DataSet;
}

namespace widgets {

class DataSetTableModel;
class ReadRowsModel;

// The rows a grid shows (after its search filter), in the columns it shows, with the
// stored values. Password columns are never part of it.
ExportTable exportTableOf(const DataSetTableModel &model);
// Every row a view of read rows holds, in the columns it does not hide, as read.
ExportTable exportTableOf(const QTableView &view, const ReadRowsModel &model);
// Every row of a dataset in the named fields (a field the dataset lacks stays empty).
ExportTable exportTableOf(const fb::DataSet &dataSet, const QStringList &fields);
// Every row of a dataset in the given columns, password columns left out.
ExportTable exportTableOf(const fb::DataSet &dataSet, const QVector<ShownColumn> &columns);

// Asks where to save, given the suggested path; empty when the person cancels. The
// default is the save dialog of files/; tests install their own (".csv" is added to a
// name without a suffix, as the dialog does).
using SaveFileAsker = files::SaveFileAsker;
void setSaveFileAsker(SaveFileAsker asker); // empty restores the dialog

// The suggested file: "<name>-<yyyyMMdd>.csv" in the user's documents folder.
QString suggestedCsvPath(const QString &name);

// Adds "Ekspor ke CSV…" to the view's context menu, with Ctrl+E while the view (or a child)
// has focus. Triggering it asks for a file and writes the table the function gives at that
// moment; a file that cannot be written is reported through the standard error report.
QAction *installCsvExport(QAbstractItemView *view, std::function<ExportTable()> table,
                          std::function<QString()> name);

// What the action does, for callers with a button of their own: false when cancelled or
// failed (the failure reported).
bool exportToCsv(QWidget *parent, const ExportTable &table, const QString &name);

} // namespace widgets
