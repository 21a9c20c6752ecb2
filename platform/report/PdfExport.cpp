#include "PdfExport.h"

#include "PagePainter.h"
#include "ReportBuilder.h"

#include "files/SafeFileWriter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

static QPageLayout pageLayoutFor(const ReportPage &page)
{
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints pages one per sheet. With a fixed paper the device keeps its own sheet and margins
// (the ones the user picked for the printer) and each page is placed inside the margins,
// scaled down, never up, to fit there.
static bool paintOnto(const QList<ReportPage> &pages, QPagedPaintDevice &device, bool paperFromPage)
{
    if (pages.isEmpty())
        return true;
    if (paperFromPage)
        device.setPageLayout(pageLayoutFor(pages.first()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const ReportPage &page = pages.at(i);
        if (i > 0) {
            if (paperFromPage)
                device.setPageLayout(pageLayoutFor(page));
            device.newPage();
        }
        // The margins as set, also on a printer in full-page mode (whose paint rectangle
        // is the whole sheet): inside them is where the page goes.
        const QPageLayout sheet = device.pageLayout();
        const QRectF room = sheet.fullRect(QPageLayout::Millimeter).marginsRemoved(sheet.margins(QPageLayout::Millimeter));
        const double fit = qMin(1.0, qMin(room.width() / page.sizeMm.width(), room.height() / page.sizeMm.height()));
        painter.save();
        const QSizeF units = unitsPerMm(painter);
        painter.translate(room.left() * units.width(), room.top() * units.height());
        painter.scale(fit, fit);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool paintPages(const QList<ReportPage> &pages, QPagedPaintDevice &device)
{
    return paintOnto(pages, device, true);
}

bool writePdf(const QList<ReportPage> &pages, const QString &path, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A file without a page is no statement; an old file of that name stays as it was.
    if (pages.isEmpty())
        return fail(QStringLiteral("Laporan tidak berisi halaman; %1 tidak ditulis.").arg(path));
    // The document is made in memory and handed whole to the safe writer, so a failure
    // half-way (a full disk, a read-only folder) leaves the old file as it was.
    QByteArray document;
    bool painted = false;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("TARVEN"));
        painted = paintPages(pages, writer);
    } // the writer finishes the document when it goes
    if (!painted)
        return fail(QStringLiteral("Laporan tidak dapat diubah menjadi PDF; %1 tidak ditulis.").arg(path));
    try {
        files::writeFileSafely(path, document);
    } catch (const files::SafeWriteError &e) {
        return fail(e.message());
    }
    return true;
}

QList<ReportPage> pagesInRange(const QList<ReportPage> &pages, const PrintRange &range)
{
    switch (range.kind) {
    case PrintRange::CurrentPage:
        return range.currentPage >= 0 && range.currentPage < pages.size() ? pages.mid(range.currentPage, 1)
                                                                         : QList<ReportPage>{};
    case PrintRange::Pages: {
        const int first = qMax(1, range.fromPage);
        const int last = range.toPage > 0 ? qMin(range.toPage, int(pages.size())) : int(pages.size());
        return first <= last ? pages.mid(first - 1, last - first + 1) : QList<ReportPage>{};
    }
    case PrintRange::All:
        break;
    }
    return pages;
}

bool printPages(const QList<ReportPage> &pages, QPrinter &printer)
{
    printer.setFullPage(true);
    return paintOnto(pages, printer, false);
}

RenderResult renderToPdf(const ReportLayout &layout, const ReportData &data, const QString &path)
{
    ReportBuilder builder(layout, data);
    const QList<ReportPage> pages = builder.buildAll();
    RenderResult result;
    result.pageCount = int(pages.size());
    result.errors = builder.errors();
    QString error;
    result.written = writePdf(pages, path, &error);
    if (!result.written)
        result.errors.append(error);
    return result;
}

} // namespace report
