#include "TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {

namespace {

constexpr double dpi = 1200;
constexpr double mmPerInch = 25.4;

const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        return image;
    }();
    return device;
}

} // namespace

double textWidthMm(const QString &text, const FontStyle &font)
{
    const QImage &device = measuringDevice();
    const QFontMetricsF metrics(font.toFont(), &device);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // A little slack so rounding on another device never forces a wrap.
    return widest / device.logicalDpiX() * mmPerInch + 0.5;
}

double textHeightMm(const QString &text, const FontStyle &font, double widthMm)
{
    const QImage &device = measuringDevice();
    const QFontMetricsF metrics(font.toFont(), &device);
    // Wrapped a little narrower than the box, so a printer whose glyphs run slightly wider
    // than these metrics breaks its lines no later than counted here.
    const double widthPx = qMax(1.0, (widthMm - 0.5) / mmPerInch * device.logicalDpiX());
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, widthPx, 1e9), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return needed.height() / device.logicalDpiY() * mmPerInch;
}

} // namespace report
