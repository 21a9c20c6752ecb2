#include "ButtonGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace widgets {

namespace {

constexpr int GlyphSize = 32; // drawn large once; buttons scale it down

// One 32-pixel picture on a transparent ground, strokes in the given colour.
QIcon drawGlyph(const QColor &colour, const std::function<void(QPainterPath &)> &shape)
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    shape(path);
    painter.drawPath(path);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon okGlyph()
{
    // Drawn for each button (a fraction of a millisecond): a picture kept in a static would
    // outlive the application object.
    return drawGlyph(QColor(0, 128, 0), [](QPainterPath &path) {
        path.moveTo(6, 17);
        path.lineTo(13, 25);
        path.lineTo(26, 7);
    });
}

QIcon cancelGlyph()
{
    return drawGlyph(QColor(192, 0, 0), [](QPainterPath &path) {
        path.moveTo(8, 8);
        path.lineTo(24, 24);
        path.moveTo(24, 8);
        path.lineTo(8, 24);
    });
}

} // namespace widgets
