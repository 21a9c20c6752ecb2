/*
 * Shows one fixed hint as a tool tip over non-editable cells that a predicate picks, by filtering
 * the tool-tip events of the view's viewport. Other events and other cells fall through to the
 * view's normal handling.
 */
#include "ReadOnlyCellHint.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace widgets {

ReadOnlyCellHint::ReadOnlyCellHint(QAbstractItemView *view, Picks picks, QString hint)
    : QObject(view->viewport())
    , view_(view)
    , picks_(std::move(picks))
    , hint_(std::move(hint))
{
    view->viewport()->installEventFilter(this);
}

bool ReadOnlyCellHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || watched != view_->viewport())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    if (!index.isValid() || (index.flags() & Qt::ItemIsEditable) || !picks_(index))
        return false; // the view's own tool tip, if any
    // Passing the cell's rectangle makes the tip hide once the pointer leaves that cell.
    QToolTip::showText(help->globalPos(), hint_, view_->viewport(), view_->visualRect(index));
    return true;
}

} // namespace widgets
