#pragma once

#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPage.h"

#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace report {

// Paints prepared pages onto a paged device (PDF writer or printer), one sheet each, with
// the paper sized to the page and no margins of the device's own.
bool paintPages(const QList<ReportPage> &pages, QPagedPaintDevice &device);

// Writes prepared pages to a PDF file through a temporary file renamed over the target
// once complete. Returns false (error set) when the file cannot be written or there is no
// page to write; the target is then left as it was.
bool writePdf(const QList<ReportPage> &pages, const QString &path, QString *error = nullptr);

// Sends prepared pages to a printer chosen and set up by the caller, on the paper, in the
// orientation and inside the margins set up for it (pages larger than that room are
// scaled down to fit).
bool printPages(const QList<ReportPage> &pages, QPrinter &printer);

// Which pages a print takes, as the print dialog chose them.
struct PrintRange {
    enum Kind { All, Pages, CurrentPage } kind = All;
    int fromPage = 0;    // Pages: from 1; 0 is the first page
    int toPage = 0;      // Pages: inclusive; 0 is the last page
    int currentPage = 0; // CurrentPage: from 0
};
// The pages of the range that exist, in order (none when the range holds no page).
QList<ReportPage> pagesInRange(const QList<ReportPage> &pages, const PrintRange &range);

struct RenderResult {
    bool written = false;
    int pageCount = 0;
    QStringList errors;  // collected while preparing, plus a failure to write the file
};

// Prepares the report and writes it to a PDF file, without any window.
RenderResult renderToPdf(const ReportLayout &layout, const ReportData &data, const QString &path);

} // namespace report
