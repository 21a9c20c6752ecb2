#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace widgets {

// Says why a cell cannot be typed into when the pointer rests on it: a tool tip over the
// cells the predicate picks, shown from the view's own tool-tip event, so it appears after
// the usual delay and goes the usual way. Installed on the view's viewport; a child of it.
class ReadOnlyCellHint : public QObject {
    Q_OBJECT
public:
    using Picks = std::function<bool(const QModelIndex &)>;

    ReadOnlyCellHint(QAbstractItemView *view, Picks picks, QString hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *view_;
    Picks picks_;
    QString hint_;
};

} // namespace widgets
