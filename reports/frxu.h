#pragma once

#include "DataHolder.h"
#include "FeePeriodReading.h"

#include <report/BandReport.h>
#include <report/PdfExport.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace fb {
class DataSet;
}

// The hidden report holder: its own connection, the two read-only datasets that feed the
// fee view and its statement, and the statement's layout with its data links.
class TForm1_frx : public QObject, public DataHolder {
    Q_OBJECT
public:
    explicit TForm1_frx(QObject *parent = nullptr);
    ~TForm1_frx() override;

    // Statement heading: one row from rpt_rentangthbl.
    std::unique_ptr<fb::DataSet> qrentangthbl;
    // One row per day of the period with sales: TANGGAL, JML, NILAI_FEE.
    std::unique_ptr<fb::DataSet> qfeerawat;
    report::BandReport frxReport1_feeRawat;

    // The read of a period, with the heading limits known from earlier reads, to be run on
    // any connection (the fee view runs it on a worker); showPeriod() then shows its rows.
    FeePeriodReading periodReading(const FeePeriod &period) const;
    // Opens the two datasets with a period's rows, read by periodReading(). The statement
    // takes the period's payment instruction. A heading that could not be read leaves its
    // dataset closed and its error in headingError().
    void showPeriod(const FeePeriod &period, const FeePeriodRows &rows);
    // Closes the two datasets: the grid shows no rows until the next period is shown (a
    // period being read, a failed read, a month text that names no month).
    void clearPeriod();
    // The datasets hold the rows of this year and month.
    bool showsPeriod(int tahun, int bulan) const;
    // Reads the period afresh on this holder's own connection and shows it: closes db1 (so
    // the read connects anew and sees all that is committed) and throws an error of the
    // daily rows.
    void openPeriod(const FeePeriod &period);

    // Why the heading of the period shown last could not be read; empty when it was.
    const QString &headingError() const { return headingError_; }

    // Shows the statement prepared from the open datasets in the modal preview, dropping
    // the pages of an earlier preparation; returns when the preview is closed. Faults met
    // while preparing are shown together afterwards. Without a heading it throws, saying
    // why it cannot print.
    void showFeeReport(QWidget *parent = nullptr);

    // Prepares the statement from the open datasets and writes it to a PDF file, without
    // any window. Without a heading nothing is written and the result says why.
    report::RenderResult renderFeeReportToPdf(const QString &path) const;

private:
    void FormCreate();
    QString cannotPrintReason() const; // empty when the statement can be printed

    // frxDB_feeRawat and frxDB1thbl: read from the datasets when the report is prepared.
    report::ReportData reportData() const;
    // The year and month shown last: the statement's file names take them
    // from here, since a heading procedure need not return the month's number.
    struct ShownPeriod {
        int tahun = 0;
        int bulan = 0;
    };
    ShownPeriod shownPeriod_;
    QString headingError_;
    std::optional<HeadingLimits> headingLimits_; // once a read found them in the catalogue
};
