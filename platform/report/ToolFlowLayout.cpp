#include "ToolFlowLayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace report {

ToolFlowLayout::~ToolFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ToolFlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    items_.insert(qBound(0, index, int(items_.size())), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem *ToolFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// As narrow as the widest tool: every width from there up still shows every tool.
QSize ToolFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// One row of every tool, where there is room for it.
QSize ToolFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void ToolFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Rows are filled first, then each item is centred on its row's height, so a label beside
// taller buttons sits on their middle line.
int ToolFlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect room = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());
    struct Placed {
        QLayoutItem *item;
        QRect box;
    };
    QList<Placed> row;
    int x = room.x();
    int y = room.y();
    int rowHeight = 0;
    const auto finishRow = [&] {
        if (place) {
            for (const Placed &placed : row)
                placed.item->setGeometry(placed.box.translated(0, (rowHeight - placed.box.height()) / 2));
        }
        row.clear();
    };
    for (QLayoutItem *item : items_) {
        if (item->isEmpty()) // a hidden tool takes no room
            continue;
        const QSize size = item->sizeHint().boundedTo(QSize(qMax(1, room.width()), QWIDGETSIZE_MAX));
        if (x > room.x() && x + size.width() > room.right() + 1) {
            finishRow();
            x = room.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), size)});
        x += size.width() + gap;
        rowHeight = qMax(rowHeight, size.height());
    }
    finishRow();
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace report
