/*
 * Keeps a pixmap and draws it smoothly scaled into the rect that pictureRect() computes; each
 * setter schedules a repaint.
 */
#include "ScaledImage.h"

#include <QPainter>

ScaledImage::ScaledImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // With an Ignored policy, the picture's own size never claims room in a layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ScaledImage::setPixmap(const QPixmap &pixmap)
{
    pixmap_ = pixmap;
    update();
}

void ScaledImage::setKeepAspectRatio(bool keep)
{
    keepAspectRatio_ = keep;
    update();
}

QRect ScaledImage::pictureRect() const
{
    if (pixmap_.isNull())
        return {};
    if (!keepAspectRatio_)
        return rect();
    const QSize scaled = pixmap_.size().scaled(size(), Qt::KeepAspectRatio);
    // The scaled size is centred: a 200×100 picture in a 100×100 widget becomes 100×50 at (0, 25).
    return QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
}

void ScaledImage::paintEvent(QPaintEvent *)
{
    if (pixmap_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(pictureRect(), pixmap_);
}
