#include "ReadRowsGrid.h"

#include "GridExport.h"
#include "ReadRowsModel.h"

#include <QHeaderView>
#include <QTableView>

namespace widgets {

QTableView *readRowsGrid(QWidget *parent, const char *objectName, ReadRowsModel *model, const QString &exportName)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    model->setParent(grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Column widths fit the first hundred rows: measuring every row read would hold the window.
    grid->horizontalHeader()->setResizeContentsPrecision(100);
    installCsvExport(grid, [grid, model] { return exportTableOf(*grid, *model); },
                     [exportName] { return exportName; });
    return grid;
}

} // namespace widgets
