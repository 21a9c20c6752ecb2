#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace widgets {

class ReadRowsModel;

// A read-only grid over rows read off the window's thread: whole rows selected, nothing
// edited, its shown columns exported as CSV under the given name (Ctrl+E and the context
// menu). The grid takes the model as its child.
QTableView *readRowsGrid(QWidget *parent, const char *objectName, ReadRowsModel *model, const QString &exportName);

} // namespace widgets
