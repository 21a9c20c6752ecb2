/*
 * Finds a font pixel size by trial: each size from the designed one downwards is measured,
 * word-wrapped, against the area, and fitLabel applies the first that fits.
 */
#include "FittedBandText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRect>

#include <climits>

namespace bandtext {

namespace {

bool fits(const QFont &font, const QString &text, const QSize &area)
{
    // The same wrapping the label draws with: at blanks, a word never broken.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, area.width(), INT_MAX),
                                                         Qt::AlignHCenter | Qt::TextWordWrap, text);
    // Width is checked as well, because a word longer than the area stays unbroken and widens the
    // rect.
    return needed.width() <= area.width() && needed.height() <= area.height();
}

} // namespace

int fittingPixelSize(QFont font, const QString &text, const QSize &area, int designed, int smallest)
{
    if (text.isEmpty() || area.isEmpty())
        return designed;
    // smallest itself is never measured; for example, designed 48 and smallest 12 tries 48 down to
    // 13.
    for (int size = designed; size > smallest; --size) {
        font.setPixelSize(size);
        if (fits(font, text, area))
            return size;
    }
    return smallest;
}

void fitLabel(QLabel *label, int designed, int smallest)
{
    QFont font = label->font();
    const int size = fittingPixelSize(font, label->text(), label->contentsRect().size(), designed, smallest);
    if (font.pixelSize() == size)
        return;
    font.setPixelSize(size);
    label->setFont(font);
}

} // namespace bandtext
