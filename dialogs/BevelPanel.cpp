/*
 * Paints both bevels itself over the whole rect, with the QFrame frame switched off. The margins
 * keep children off the bevels.
 */
#include "BevelPanel.h"

#include <QPainter>
#include <qdrawutil.h>

BevelPanel::BevelPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(2, 2, 2, 2); // the two bevels
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), true, 1);                          // lowered outer
    qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1); // raised inner
}
