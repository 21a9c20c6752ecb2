/*
 * Builds ExportTable snapshots from a read-rows view, a dataset model or a dataset directly, and
 * writes them as CSV after asking for a file. Each builder copies headers and values column by
 * column, leaving out hidden view columns or password columns. installCsvExport gives a view a
 * Ctrl+E context-menu action that builds the table only when it is triggered.
 */
#include "GridExport.h"

#include "DataSetTableModel.h"
#include "DataSource.h"
#include "ReadRowsModel.h"
#include "guard/Guard.h"

#include "fb/DataSet.h"
#include "files/SaveFileDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QStandardPaths>
#include <QTableView>

namespace widgets {

ExportTable exportTableOf(const QTableView &view, const ReadRowsModel &model)
{
    ExportTable table;
    QList<int> shown;
    for (int column = 0; column < model.columnCount(); ++column) {
        // shown keeps the model column of each kept column, so the row values line up with the
        // headers. Example: with columns 0 to 3 and column 1 hidden, headers and values come from
        // 0, 2 and 3.
        if (view.isColumnHidden(column))
            continue;
        shown << column;
        table.headers << model.table().headers.value(column);
    }
    table.rows.reserve(model.rowCount());
    for (const QVariantList &row : model.rows()) {
        QVariantList values;
        for (int column : shown)
            values << row.value(column);
        table.rows << values;
    }
    return table;
}

ExportTable exportTableOf(const DataSetTableModel &model)
{
    ExportTable table;
    QList<int> fields;
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.columnKind(column) == ColumnKind::Password)
            continue;
        fields << model.fieldIndex(column);
        table.headers << model.headerData(column, Qt::Horizontal).toString();
    }
    const fb::DataSet *ds = model.dataSource() ? model.dataSource()->dataSet() : nullptr;
    // A missing or closed dataset still yields the headers, with no rows.
    if (!ds || !ds->isOpen())
        return table;
    // This walks model rows, so an active search limits the export to the shown rows, in their
    // shown order.
    for (int row = 0; row < model.rowCount(); ++row) {
        const int dataSetRow = model.dataSetRow(row);
        QVariantList values;
        for (int field : fields)
            values << ds->value(dataSetRow, field);
        table.rows << values;
    }
    return table;
}

ExportTable exportTableOf(const fb::DataSet &dataSet, const QStringList &fieldNames)
{
    QVector<ShownColumn> columns;
    for (const QString &name : fieldNames)
        columns << ShownColumn{dataSet.fieldIndex(name), ColumnKind::Text, name};
    return exportTableOf(dataSet, columns);
}

ExportTable exportTableOf(const fb::DataSet &dataSet, const QVector<ShownColumn> &columns)
{
    ExportTable table;
    QList<int> fields;
    for (const ShownColumn &column : columns) {
        if (column.kind == ColumnKind::Password)
            continue;
        fields << column.field;
        table.headers << column.title;
    }
    if (!dataSet.isOpen())
        return table;
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        QVariantList values;
        for (int field : fields)
            values << (field < 0 ? QVariant() : dataSet.value(row, field));
        table.rows << values;
    }
    return table;
}

void setSaveFileAsker(SaveFileAsker asker) { files::setSaveFileAsker(std::move(asker)); }

QString suggestedCsvPath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no usable documents folder exists.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString base = name.isEmpty() ? QStringLiteral("data") : name;
    // Example: the name "orders" gives "<folder>/orders-yyyyMMdd.csv" with today's date, and an
    // empty name gives "data-yyyyMMdd.csv".
    return QDir(folder).filePath(base + QLatin1Char('-') + QDate::currentDate().toString("yyyyMMdd") + ".csv");
}

bool exportToCsv(QWidget *parent, const ExportTable &table, const QString &name)
{
    const QString path = files::askSaveFile(parent, {QStringLiteral("Ekspor ke CSV"), suggestedCsvPath(name),
                                                     QStringLiteral("Berkas CSV (*.csv);;Semua berkas (*)"),
                                                     QStringLiteral("csv")});
    // An empty path writes nothing and returns false.
    if (path.isEmpty())
        return false;
    // A write error is caught by the guard, and the guard's result is returned.
    return guard::guarded([&] { writeCsvFile(path, table, CsvFormat::forLocale()); });
}

QAction *installCsvExport(QAbstractItemView *view, std::function<ExportTable()> table,
                          std::function<QString()> name)
{
    auto *action = new QAction(QStringLiteral("Ekspor ke CSV\u2026"), view);
    action->setObjectName("actionEksporCsv");
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // With WidgetWithChildrenShortcut, Ctrl+E works while focus is in the view or one of its
    // children, such as an open editor.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(action);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // table and name are called only when the action fires, so the export reflects the data at
    // that moment. The dialog is parented to the view's window.
    QObject::connect(action, &QAction::triggered, view, [view, table = std::move(table), name = std::move(name)] {
        guard::guarded([&] { exportToCsv(view->window(), table(), name()); });
    });
    return action;
}

} // namespace widgets
