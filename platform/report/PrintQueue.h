#pragma once

#include "ReportPage.h"

#include <QList>
#include <QString>

class QPrinter;

namespace report {

// Why the CUPS queue of that name cannot print a job now, in words for the person printing;
// empty when it takes jobs and prints them. A stopped queue would keep a job until someone
// starts it again, and a queue that rejects jobs drops it, while Qt's print engine reports
// success either way: so the queue is asked before anything is sent.
QString printQueueProblem(const QString &printerName);

// Why CUPS refused the job this thread sent last, or empty. Qt's CUPS engine hands the job
// over when the printer's painter ends and drops the answer; this reads it back.
QString lastJobRefusal();

// Sends the pages to the printer as the print dialog set it up. A printer queue that cannot
// print them, a device that cannot be painted on and a job the queue refuses are thrown as
// ReportError, with what the user can do about it.
void sendToPrinter(const QList<ReportPage> &pages, QPrinter &printer);

} // namespace report
