#pragma once

#include <QTableView>

namespace widgets {

class CellDelegate;

// The table part of the data grid: keyboard rules (Enter acts as Tab, Ctrl+Delete asks
// to delete, Insert asks for a new row, Esc outside a cell editor asks to cancel the
// row), the selection kept visible without focus, and notice when focus leaves.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);

    CellDelegate *cellDelegate() const { return delegate_; }

signals:
    void deleteRequested();
    void insertRequested();
    void cancelRequested();
    // A character was typed while the grid edits and the current cell cannot be edited
    // (a key field): typing there does nothing, and the owner may say why.
    void readOnlyCellTyped(const QModelIndex &index);
    // Focus went to a widget outside the given container (set by the owner).
    void focusLeft(QWidget *newFocus);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool typesIntoReadOnlyCell(const QKeyEvent *event) const;
    void focusOutEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveAsTab();
    bool rowKeyRequest(QKeyEvent *event);

    CellDelegate *delegate_;
};

} // namespace widgets
