#pragma once

#include "DeleteConfirmation.h"
#include "guard/Guard.h"
#include "GridColumn.h"

#include <QPointer>
#include <QTableView>

namespace widgets {

class DataSource;
class RecordModel;
class CellDelegate;

// The current record of a data source shown as rows: one row per field, labelled with
// the field name in a label column. With editing on (the default) the editor of the
// current row is always open, so typing goes straight into the record; Tab moves
// between rows. Ctrl+Delete asks "Delete record?" and deletes the record; leaving the
// control drops a new record nobody typed into, as the grid does.
class DBVerticalGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int LabelWidth = 175;

    explicit DBVerticalGrid(QWidget *parent = nullptr);
    ~DBVerticalGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return source_.data(); }
    // Empty: every field as a text row. Flag rows are check boxes over "1" and "0".
    void setFields(const GridColumns &fields);

    void setEditing(bool on);
    bool isEditing() const { return editing_; }
    void setErrorReporter(guard::ErrorSink report);
    // The base of the file name "Ekspor ke CSV…" suggests; the export holds every record.
    void setExportName(const QString &name) { exportName_ = name; }

    RecordModel *recordModel() const { return model_; }

    void setDeleteConfirmation(DeleteConfirmation confirm) { confirmDelete_ = std::move(confirm); }
    bool deleteCurrentRecord();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Ctrl+Delete reaches the record also from inside the open editor, which would
    // otherwise take it as "delete the next word".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeModel();
    void showEditor();
    QModelIndex firstEditableIndex() const;
    void onFocusChanged(QWidget *old, QWidget *now);

    QPointer<DataSource> source_;
    GridColumns fields_;
    RecordModel *model_ = nullptr;
    CellDelegate *delegate_;
    bool editing_ = true;
    QPersistentModelIndex editorAt_; // where the always-shown editor is open
    guard::ErrorSink report_;
    QString exportName_;
    DeleteConfirmation confirmDelete_;
};

} // namespace widgets
