/*
 * Keeps the fee view's two datasets and the statement layout on a holder with its own connection.
 * A period's rows, read by periodReading() on any connection, come in through showPeriod(), which
 * opens both datasets and records the shown year and month, the heading limits and any heading
 * error. clearPeriod() closes them again. The report's data sources read the datasets only when
 * the statement is prepared, so a preview, CSV export or PDF takes the rows opened last. Printing
 * and PDF output both refuse while a heading error is recorded.
 */
#include "frxu.h"

#include "FeeRawatReport.h"
#include "FeeStatementCsv.h"
#include "Instances.h"
#include "kunciu.h"

#include "fb/DataSet.h"
#include "widgets/GridExport.h"
#include "fb/Error.h"
#include "fb/RowSet.h"

#include <report/ErrorReport.h>

#include <stdexcept>

namespace {

// Read only: a select and nothing to write with, in the holder's read transaction.
std::unique_ptr<fb::DataSet> makeReadOnly(DataHolder &holder, const char *name, const char *sql)
{
    // Built on the holder's db1 and both of its transactions, so every dataset made here shares
    // the holder's one connection.
    auto ds = std::make_unique<fb::DataSet>(holder.db1, holder.transaksi1, holder.transaksi2);
    ds->setObjectName(name);
    ds->setSelectSql(sql);
    return ds;
}

// A data link: the listed fields of every row of an open dataset, under the link's name.
// A closed dataset links no rows.
report::ReportDataSet linkRows(const QString &name, const fb::DataSet &source, const QStringList &fields)
{
    report::ReportDataSet set{name, fields, {}};
    // Field positions are looked up once, before the rows. A field the dataset lacks gives a
    // negative index and so a null value in every row, which keeps one value per listed field in
    // each row.
    QList<int> columns;
    for (const QString &field : fields)
        columns << source.fieldIndex(field);
    for (int row = 0; row < source.rowCount(); ++row) {
        QVariantList values;
        for (int column : columns)
            values << (column < 0 ? QVariant() : source.value(row, column));
        set.appendRow(values);
    }
    return set;
}

} // namespace

// Bases are built before members, so the DataHolder's db1 and transactions already exist when the
// two datasets are made from *this.
TForm1_frx::TForm1_frx(QObject *parent)
    : QObject(parent)
    , qrentangthbl(makeReadOnly(*this, "qrentangthbl", FeePeriodReading::rentangThblSql))
    , qfeerawat(makeReadOnly(*this, "qfeerawat", FeePeriodReading::feeRawatSql))
    , frxReport1_feeRawat(feerawat::frxReport1_feeRawat())
{
    setObjectName("Form1_frx");
    // The sources registered by reportData() are lambdas that read the datasets only when the
    // report is prepared, so setting them before any period is open is enough.
    frxReport1_feeRawat.setData(reportData());
    // The button builds its table from qfeerawat and its file name from shownPeriod_ at click
    // time, so it exports whatever period was shown last.
    frxReport1_feeRawat.addPreviewTool({"csvButton", QStringLiteral("Ekspor ke CSV\u2026"), [this](QWidget *preview) {
                                            widgets::exportToCsv(preview, feeStatementTable(*qfeerawat),
                                                                 feeStatementFileName(shownPeriod_.tahun,
                                                                                      shownPeriod_.bulan));
                                        }});
    FormCreate();
}

// The datasets go first (members before bases); the data holder then closes the connection.
TForm1_frx::~TForm1_frx() = default;

// Copies the connection settings held by Form1_kunci onto db1; the constructor runs this last,
// after the datasets are bound to db1.
void TForm1_frx::FormCreate() { ApplyConnectionSettings(db1, *Form1_kunci); }

FeePeriodReading TForm1_frx::periodReading(const FeePeriod &period) const
{
    return FeePeriodReading(period, headingLimits_);
}

void TForm1_frx::showPeriod(const FeePeriod &period, const FeePeriodRows &rows)
{
    // An empty payment text falls back to the statement's default instruction.
    feerawat::setPaymentInstruction(frxReport1_feeRawat.layout(), period.pembayaran.isEmpty()
                                                                      ? feerawat::paymentInstruction()
                                                                      : period.pembayaran);
    shownPeriod_ = {period.tahun, period.bulan};
    // Limits are replaced only when this read found them, so a read that lacks them keeps those of
    // an earlier read for the next periodReading().
    if (rows.limits)
        headingLimits_ = rows.limits;
    // Overwritten on every call, so a heading read without error clears an earlier period's error.
    headingError_ = rows.headingError;
    // Closed first so that a period without a heading leaves this dataset closed instead of
    // showing the previous period's heading.
    qrentangthbl->close();
    if (rows.heading) {
        qrentangthbl->openWith(std::move(*rows.heading));
        // simplified() trims the ends and collapses the double blank left when BULAN_TEKS is
        // empty.
        frxReport1_feeRawat.setDocumentName(QStringLiteral("Fee Rawat %1 %2")
                                                .arg(qrentangthbl->fieldText("BULAN_TEKS"))
                                                .arg(period.tahun)
                                                .simplified());
    }
    qfeerawat->openWith(std::move(*rows.days));
}

void TForm1_frx::clearPeriod()
{
    shownPeriod_ = {};
    qrentangthbl->close();
    qfeerawat->close();
}

bool TForm1_frx::showsPeriod(int tahun, int bulan) const
{
    // Both tests are needed: after clearPeriod() the year and month are zero and the dataset is
    // closed.
    return qfeerawat->isOpen() && shownPeriod_.tahun == tahun && shownPeriod_.bulan == bulan;
}

void TForm1_frx::openPeriod(const FeePeriod &period)
{
    // Closing first makes the read connect anew; if the read throws, showPeriod() is never reached
    // and the shown period stays as it was.
    db1.close();
    showPeriod(period, periodReading(period).read(db1, transaksi1));
}

report::ReportData TForm1_frx::reportData() const
{
    report::ReportData data;
    data.addSource(feerawat::feeDataSetName, [this] {
        return linkRows(feerawat::feeDataSetName, *qfeerawat, {"TANGGAL", "JML", "NILAI_FEE"});
    });
    data.addSource(feerawat::periodDataSetName, [this] {
        return linkRows(feerawat::periodDataSetName, *qrentangthbl, {"INSTITUSI", "ALAMAT", "BULAN_TEKS", "TAHUN"});
    });
    return data;
}

QString TForm1_frx::cannotPrintReason() const
{
    // An empty reason means the statement can be printed; both printing paths test only for
    // emptiness.
    if (headingError_.isEmpty())
        return {};
    return QStringLiteral("Laporan tidak dapat dicetak: kepala laporan (nama, alamat dan periode) tidak "
                          "terbaca dari RPT_RENTANGTHBL.\n")
        + headingError_;
}

void TForm1_frx::showFeeReport(QWidget *parent)
{
    // The refusal is thrown as std::runtime_error before any preview opens, so callers must catch
    // it.
    if (const QString reason = cannotPrintReason(); !reason.isEmpty())
        throw std::runtime_error(reason.toStdString());
    frxReport1_feeRawat.showReport(true, parent);
    // The preview lists them when it has prepared the last page; only a preview closed
    // before that leaves them to be told here.
    if (!frxReport1_feeRawat.errorsShown())
        report::showCollectedErrors(frxReport1_feeRawat.errors(), parent);
}

report::RenderResult TForm1_frx::renderFeeReportToPdf(const QString &path) const
{
    // Here the refusal is returned instead of thrown: the result carries the reason as its only
    // error, and renderToPdf() is never called, so no file is written.
    if (const QString reason = cannotPrintReason(); !reason.isEmpty()) {
        report::RenderResult refused;
        refused.errors << reason;
        return refused;
    }
    return report::renderToPdf(frxReport1_feeRawat.layout(), reportData(), path);
}
