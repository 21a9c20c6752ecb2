#include "frxu.h"

#include "FeeRawatReport.h"
#include "FeeStatementCsv.h"
#include "Instances.h"
#include "kunciu.h"

#include "fb/DataSet.h"
#include "widgets/GridExport.h"
#include "fb/Error.h"
#include "fb/Query.h"

#include <report/ErrorReport.h>

#include <stdexcept>

const char *const TForm1_frx::rentangThblSql =
    "select rpt_rentangthbl.*, '<==========>' pembatas from rpt_rentangthbl(:institusi, :alamat, :tahun, :bulan)";
// The fee of a day is the server's exact sum, rounded by the server to whole rupiah (half
// away from zero) and carried as an integer: a decimal read as a double loses the last
// rupiah near 10^15, and the statement's total, the sum of the rows as printed, then
// always agrees with them.
const char *const TForm1_frx::feeRawatSql =
    "select tanggal, count(jual_kode) jml , cast(sum(fee_rawat) as numeric(18,0)) nilai_fee from jual\n"
    "where tahun = :tahun and bulan = :bulan\n"
    "group by tanggal\n"
    "order by tanggal";

namespace {

// The character lengths of the heading procedure's first two inputs, the name and the
// address; a database made by an older schema may declare them shorter than ours.
const char *const headingLimitsSql =
    "select p.rdb$parameter_number, f.rdb$character_length from rdb$procedure_parameters p\n"
    "join rdb$fields f on f.rdb$field_name = p.rdb$field_source\n"
    "where p.rdb$procedure_name = 'RPT_RENTANGTHBL' and p.rdb$parameter_type = 0\n"
    "and p.rdb$parameter_number < 2";

// A text the procedure cannot take whole is printed cut rather than not at all.
QString cutTo(const QString &text, int length)
{
    return length > 0 && text.size() > length ? text.left(length) : text;
}

// Read only: a select and nothing to write with, in the holder's read transaction.
std::unique_ptr<fb::DataSet> makeReadOnly(DataHolder &holder, const char *name, const char *sql)
{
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

TForm1_frx::TForm1_frx(QObject *parent)
    : QObject(parent)
    , qrentangthbl(makeReadOnly(*this, "qrentangthbl", rentangThblSql))
    , qfeerawat(makeReadOnly(*this, "qfeerawat", feeRawatSql))
    , frxReport1_feeRawat(feerawat::frxReport1_feeRawat())
{
    setObjectName("Form1_frx");
    frxReport1_feeRawat.setData(reportData());
    frxReport1_feeRawat.addPreviewTool({"csvButton", QStringLiteral("Ekspor ke CSV\u2026"), [this](QWidget *preview) {
                                            widgets::exportToCsv(preview, feeStatementTable(*qfeerawat),
                                                                 feeStatementFileName(shownPeriod_.tahun,
                                                                                      shownPeriod_.bulan));
                                        }});
    FormCreate();
}

// The datasets go first (members before bases); the data holder then closes the connection.
TForm1_frx::~TForm1_frx() = default;

void TForm1_frx::FormCreate() { ApplyConnectionSettings(db1, *Form1_kunci); }

void TForm1_frx::openPeriod(const FeePeriod &period)
{
    feerawat::setPaymentInstruction(frxReport1_feeRawat.layout(), period.pembayaran.isEmpty()
                                                                      ? feerawat::paymentInstruction()
                                                                      : period.pembayaran);
    db1.close();
    shownPeriod_ = {period.tahun, period.bulan};
    openHeading(period);
    qfeerawat->setParam("tahun", period.tahun);
    qfeerawat->setParam("bulan", period.bulan);
    qfeerawat->open();
}

void TForm1_frx::openHeading(const FeePeriod &period)
{
    headingError_.clear();
    qrentangthbl->close();
    try {
        const HeadingLimits limits = headingLimits();
        qrentangthbl->setParam("institusi", cutTo(period.institusi, limits.institusi));
        qrentangthbl->setParam("alamat", cutTo(period.alamat, limits.alamat));
        qrentangthbl->setParam("tahun", period.tahun);
        qrentangthbl->setParam("bulan", period.bulan);
        qrentangthbl->open();
        frxReport1_feeRawat.setDocumentName(QStringLiteral("Fee Rawat %1 %2")
                                                .arg(qrentangthbl->fieldText("BULAN_TEKS"))
                                                .arg(period.tahun)
                                                .simplified());
    } catch (const fb::Error &error) {
        headingError_ = error.message();
    }
}

TForm1_frx::HeadingLimits TForm1_frx::headingLimits()
{
    if (headingLimits_)
        return *headingLimits_;
    fb::Query catalogue(db1, transaksi1);
    catalogue.setSql(QString::fromLatin1(headingLimitsSql));
    catalogue.execute();
    HeadingLimits limits;
    for (int row = 0; row < catalogue.rowCount(); ++row) {
        const int length = catalogue.value(row, 1).toInt();
        if (catalogue.value(row, 0).toInt() == 0)
            limits.institusi = length;
        else if (catalogue.value(row, 0).toInt() == 1)
            limits.alamat = length;
    }
    // Kept once the catalogue has named the inputs; a procedure not found (yet) is looked
    // up again at the next reload.
    if (catalogue.rowCount() > 0)
        headingLimits_ = limits;
    catalogue.close();
    return limits;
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
    if (headingError_.isEmpty())
        return {};
    return QStringLiteral("Laporan tidak dapat dicetak: kepala laporan (nama, alamat dan periode) tidak "
                          "terbaca dari RPT_RENTANGTHBL.\n")
        + headingError_;
}

void TForm1_frx::showFeeReport(QWidget *parent)
{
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
    if (const QString reason = cannotPrintReason(); !reason.isEmpty()) {
        report::RenderResult refused;
        refused.errors << reason;
        return refused;
    }
    return report::renderToPdf(frxReport1_feeRawat.layout(), reportData(), path);
}
