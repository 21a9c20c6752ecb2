/*
 * Checks a CUPS queue before report pages go to it, paints them through Qt's printer, then reads
 * back CUPS's answer to the job. sendToPrinter ties these together: it asks printQueueProblem only
 * when the printer is a native queue, paints with printPages, and calls lastJobRefusal after
 * painting on the same thread, since the job is submitted when the painter ends. Each problem is
 * thrown as ReportError together with the remedy text. Dest owns the destination that
 * cupsGetNamedDest returns.
 */
#include "PrintQueue.h"

#include "PdfExport.h"
#include "ReportError.h"

#include <QPrinter>
#include <cups/cups.h>
#include <memory>

namespace report {

namespace {

// What to do about a queue that does not print: the desktop's printer settings, or the
// commands an administrator knows.
const char *const remedy = "Laporan tidak dikirim. Aktifkan printer itu di pengaturan printer (atau: cupsenable "
                           "dan cupsaccept %1), lalu cetak lagi.";

struct DestFree {
    // A destination from cupsGetNamedDest is a one-element array, hence the count of 1.
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

QString option(const cups_dest_t &dest, const char *name)
{
    // A missing option reads as an empty string.
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

// The printer's state message, which holds the reason an administrator gave (cupsdisable -r,
// cupsreject -r). The destination's cached options leave it out, so the printer is asked.
QString stateMessage(const cups_dest_t &dest)
{
    const char *uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    // Without the printer's URI it cannot be asked, so there is no message.
    if (!uri)
        return {};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // A blocking round trip to the CUPS server; the response is null when the request fails.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"); // frees the request
    ipp_attribute_t *found = response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr;
    const QString message = found ? QString::fromUtf8(ippGetString(found, 0, nullptr)) : QString();
    ippDelete(response);
    return message;
}

// The reason the administrator gave, or CUPS's own state reasons ("paused").
QString stateReason(const cups_dest_t &dest)
{
    const QString message = stateMessage(dest);
    // Example: with no message set and state reasons "paused", the reason is "paused".
    return message.isEmpty() ? option(dest, "printer-state-reasons") : message;
}

QString withReason(const QString &text, const QString &reason)
{
    // "none" is the state-reasons value when nothing is wrong, so it adds nothing to the text.
    return reason.isEmpty() || reason == QLatin1String("none") ? text : text + QStringLiteral(" (%1)").arg(reason);
}

} // namespace

QString printQueueProblem(const QString &printerName)
{
    // Qt names a queue's instance "queue/instance"; CUPS takes them apart.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    // "office/duplex" gives queue "office" and instance "duplex"; for "office" the instance is
    // empty and null is passed, which names the queue's default instance.
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
    const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                     instance.isEmpty() ? nullptr : instance.constData()));
    if (!dest) {
        // A stopped print service and an unknown printer both leave dest null; only the last error
        // tells them apart.
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            return QStringLiteral("Layanan pencetakan (CUPS) tidak berjalan; laporan tidak dikirim ke printer \"%1\".")
                .arg(printerName);
        return QStringLiteral("Printer \"%1\" tidak ada (lagi); laporan tidak dikirim. Pilih printer lain.")
            .arg(printerName);
    }
    const QString stateText = option(*dest, "printer-state");
    QString problem;
    // Checked first, so a queue that both rejects jobs and is stopped is reported as rejecting.
    if (option(*dest, "printer-is-accepting-jobs") == QLatin1String("false"))
        problem = QStringLiteral("Printer \"%1\" menolak pekerjaan cetak").arg(printerName);
    else if (stateText.toInt() == IPP_PSTATE_STOPPED)
        problem = QStringLiteral("Printer \"%1\" sedang dihentikan").arg(printerName);
    if (problem.isEmpty())
        return {};
    // The remedy names the queue without the instance, which is the name the administrator
    // commands take.
    return withReason(problem, stateReason(*dest)) + QStringLiteral(". ")
           + QString::fromLatin1(remedy).arg(QString::fromUtf8(queue));
}

QString lastJobRefusal()
{
    // IPP statuses below the first client error are successes, so there is no refusal to report.
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}

void sendToPrinter(const QList<ReportPage> &pages, QPrinter &printer)
{
    // Output to a file is not a CUPS queue and skips both queue checks.
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat;
    if (toQueue) {
        const QString problem = printQueueProblem(printer.printerName());
        if (!problem.isEmpty())
            throw ReportError(problem);
    }
    if (!printPages(pages, printer))
        throw ReportError(QStringLiteral("Laporan tidak dapat dicetak ke \"%1\".")
                              .arg(toQueue ? printer.printerName() : printer.outputFileName()));
    if (!toQueue)
        return;
    // The answer to the job submitted when printPages ended its painter.
    const QString refusal = lastJobRefusal();
    if (!refusal.isEmpty())
        throw ReportError(QStringLiteral("Printer \"%1\" tidak menerima laporan: %2. ").arg(printer.printerName(), refusal)
                          + QString::fromLatin1(remedy).arg(printer.printerName().section(QLatin1Char('/'), 0, 0)));
}

} // namespace report
