#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace widgets {

// The grid's own find dialog, for grids without a search box: the text typed is looked
// for from the row after the current one, wrapping round; a found row becomes current.
// It stays open (modeless) so one can find the next match.
class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    // find: looks for the text and moves to it; false when nothing matches.
    GridFindDialog(QWidget *parent, std::function<bool(const QString &)> find);

    QLineEdit *findText() const { return findText_; }
    void findNext();

private:
    std::function<bool(const QString &)> find_;
    QLineEdit *findText_;
    QLabel *status_;
};

} // namespace widgets
