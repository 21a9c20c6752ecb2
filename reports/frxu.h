#pragma once

#include "DataHolder.h"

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

// The period one fee statement covers, with the institution printed on its heading.
struct FeePeriod {
    QString institusi;
    QString alamat;
    int tahun = 0;
    int bulan = 0; // 1 to 12; 0 matches no sale
    QString pembayaran = {}; // the statement's closing payment instruction; empty: the neutral one
};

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

    // Reads the period afresh: closes db1 (so the opens below connect anew and see all
    // that is committed), then opens the heading and the daily rows. The statement takes
    // the period's payment instruction. The name and address are cut to the lengths the
    // heading procedure declares. A heading that cannot be read leaves the daily rows
    // standing (they do not depend on it): its error is kept in headingError() instead of
    // thrown; an error of the daily rows is thrown.
    void openPeriod(const FeePeriod &period);

    // Why the heading could not be read at the last openPeriod(); empty when it was.
    const QString &headingError() const { return headingError_; }

    // Shows the statement prepared from the open datasets in the modal preview, dropping
    // the pages of an earlier preparation; returns when the preview is closed. Faults met
    // while preparing are shown together afterwards. Without a heading it throws, saying
    // why it cannot print.
    void showFeeReport(QWidget *parent = nullptr);

    // Prepares the statement from the open datasets and writes it to a PDF file, without
    // any window. Without a heading nothing is written and the result says why.
    report::RenderResult renderFeeReportToPdf(const QString &path) const;

    static const char *const rentangThblSql;
    static const char *const feeRawatSql;

private:
    void FormCreate();
    void openHeading(const FeePeriod &period);
    QString cannotPrintReason() const; // empty when the statement can be printed
    // The declared character lengths of the heading procedure's name and address inputs
    // (0: no limit known), read from the database's catalogue once.
    struct HeadingLimits {
        int institusi = 0;
        int alamat = 0;
    };
    HeadingLimits headingLimits();

    // frxDB_feeRawat and frxDB1thbl: read from the datasets when the report is prepared.
    report::ReportData reportData() const;
    // The year and month of the last openPeriod(): the statement's file names take them
    // from here, since a heading procedure need not return the month's number.
    struct ShownPeriod {
        int tahun = 0;
        int bulan = 0;
    };
    ShownPeriod shownPeriod_;
    QString headingError_;
    std::optional<HeadingLimits> headingLimits_;
};
