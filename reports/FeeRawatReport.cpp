/*
 * Builds the fee statement as a fixed A4 layout of five bands measured in millimetres, plus the
 * two named data sets it prints. Text boxes refer to data with bracketed references such as the
 * ones feeField and periodField produce. Those names must match the column lists that
 * periodDataSet and feeDataSet declare. The payment instruction sits in the summary band's
 * bottom-anchored box, and setPaymentInstruction later finds it again by that flag.
 */
#include "FeeRawatReport.h"

namespace feerawat {

using report::Band;
using report::BandKind;
using report::FontStyle;
using report::Rule;
using report::TextBox;

namespace {

const FontStyle bodyFont{QStringLiteral("Calibri"), 13, 0, false};
const FontStyle boldFont{QStringLiteral("Calibri"), 13, 0, true};
const FontStyle largeFont{QStringLiteral("Calibri"), 16, 0, false};
constexpr auto right = Qt::AlignRight | Qt::AlignTop;
const QString numberFormat = QStringLiteral("%2.0n");


TextBox text(double left, double top, double width, double height, const QString &content,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, const FontStyle &font = bodyFont)
{
    TextBox box;
    box.rectMm = QRectF(left, top, width, height);
    box.text = content;
    box.alignment = alignment;
    box.font = font;
    return box;
}

TextBox number(double left, double top, double width, double height, const QString &content,
               const FontStyle &font = bodyFont)
{
    TextBox box = text(left, top, width, height, content, right, font);
    box.displayFormat = numberFormat;
    // Wrapping is off, so a figure wider than its box stays on one line instead of breaking.
    box.wordWrap = false;
    return box;
}

QString feeField(const char *field)
{
    // Yields a reference like [frxDB_feeRawat."TANGGAL"], the form the layout's text boxes use to
    // name a column of a data set.
    return QStringLiteral("[%1.\"%2\"]").arg(feeDataSetName, QLatin1String(field));
}

QString periodField(const char *field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(periodDataSetName, QLatin1String(field));
}

Band pageHeader()
{
    const QString lines = periodField("INSTITUSI") + QLatin1Char('\n') + periodField("ALAMAT")
        + QStringLiteral("\nFee Rawat Aplikasi\nPeriode Penjualan : ") + periodField("BULAN_TEKS")
        + QStringLiteral(" - ") + periodField("TAHUN");
    // A long name or address wraps onto more lines; the heading then grows and the column
    // headings and the days move down instead of being printed over.
    TextBox heading = text(0, 0, 190, 21, lines, Qt::AlignHCenter | Qt::AlignTop, largeFont);
    heading.growDown = true;
    return {BandKind::PageHeader, 21, {}, {heading}, {}};
}

Band columnHeader()
{
    return {BandKind::ColumnHeader, 14, {},
            {text(20.2, 3, 20, 8, QStringLiteral("Tanggal Penjualan")),
             text(69.2, 2.5, 21, 9, QStringLiteral("Jumlah Transaksi"), right),
             text(99.2, 5.6, 21, 5, QStringLiteral("Nilai Fee"), right)},
            {Rule{{20.15, 13}, 100}}};
}

Band masterData()
{
    TextBox date = text(20, 0, 20, 4, feeField("TANGGAL"));
    date.wordWrap = false;  // a long date format runs on to the right rather than hide its year
    return {BandKind::MasterData, 5, feeDataSetName,
            {date,
             number(69, 0, 21, 4, feeField("JML")),
             number(99, 0, 21, 4, feeField("NILAI_FEE"))},
            {}};
}

Band reportSummary(const QString &paymentInstruction)
{
    TextBox instruction = text(2, 0, 185, 20, paymentInstruction, Qt::AlignLeft | Qt::AlignTop, largeFont);
    // This is the layout's only bottom-anchored box, and that flag is how setPaymentInstruction
    // locates it.
    instruction.anchorBottom = true;
    // Strips the outer brackets from a field reference and wraps it in SUM. For example,
    // sum("JML") gives [SUM(frxDB_feeRawat."JML")], the total over the master band's rows.
    const auto sum = [](const char *field) { return QStringLiteral("[SUM(%1)]").arg(feeField(field).mid(1).chopped(1)); };
    return {BandKind::ReportSummary, 34, {},
            {text(20, 3, 20, 5, QStringLiteral("Total"), right, boldFont),
             number(69, 3, 21, 5, sum("JML"), boldFont),
             number(99, 3, 21, 5, sum("NILAI_FEE"), boldFont),
             instruction},
            {Rule{{20, 2}, 100}}};
}

Band pageFooter()
{
    TextBox preparedAt = text(10, 0.5, 24, 5, QStringLiteral("[Date]    [Time]"));
    preparedAt.growToFit = true;
    preparedAt.wordWrap = false;
    return {BandKind::PageFooter, 6, {},
            {preparedAt, text(160, 0.5, 25, 5, QStringLiteral("Hal : [Page]"), right)},
            {Rule{{0, 0}, 190}}};
}

} // namespace

QString paymentInstruction(const QStringList &lines, const QString &bankAccount)
{
    // The installation's own lines take precedence, joined one per line, and bankAccount is then
    // not used.
    if (!lines.isEmpty())
        return lines.join(QLatin1Char('\n'));
    // Names no deadline and no account of its own: those are the installation's to give.
    const QString account = bankAccount.isEmpty()
        ? QStringLiteral("Nomor rekening dapat ditanyakan kepada pengelola aplikasi.")
        : QStringLiteral("Rekening: ") + bankAccount;
    return QStringLiteral("Mohon transfer Total Nilai Fee di atas ke rekening pengelola aplikasi.\n") + account
        + QStringLiteral("\nTerima kasih atas kerja sama Bapak/Ibu.");
}

report::ReportLayout frxReport1_feeRawat(const QString &paymentInstruction)
{
    report::ReportLayout layout;
    layout.name = QStringLiteral("frxReport1_feeRawat");
    // A4 with 10 mm margins on each side leaves 190 mm of width, the span of the heading box and
    // the footer rule.
    layout.pageSizeMm = QSizeF(210, 297);
    layout.marginsMm = QMarginsF(10, 10, 10, 10);
    layout.bands = {pageHeader(), columnHeader(), masterData(), reportSummary(paymentInstruction), pageFooter()};
    return layout;
}

void setPaymentInstruction(report::ReportLayout &layout, const QString &instruction)
{
    for (Band &band : layout.bands) {
        // Only the summary band is searched, and every bottom-anchored box in it receives the new
        // text.
        if (band.kind != BandKind::ReportSummary)
            continue;
        for (TextBox &box : band.texts) {
            if (box.anchorBottom)
                box.text = instruction;
        }
    }
}

report::ReportDataSet periodDataSet(const FeeRawatHeader &header)
{
    // The single row carries the heading values in the same order as the column names listed here.
    report::ReportDataSet set{periodDataSetName, {"INSTITUSI", "ALAMAT", "BULAN_TEKS", "TAHUN"}, {}};
    set.appendRow({header.institusi, header.alamat, header.bulanTeks, header.tahun});
    return set;
}

report::ReportDataSet feeDataSet(const QList<FeeRawatRow> &rows)
{
    report::ReportDataSet set{feeDataSetName, {"TANGGAL", "JML", "NILAI_FEE"}, {}};
    for (const FeeRawatRow &row : rows) {
        // A missing fee becomes an empty QVariant rather than 0, so it stays distinct from a day
        // whose fee really is zero.
        const QVariant fee = row.nilaiFee ? QVariant(*row.nilaiFee) : QVariant();
        set.appendRow({row.tanggal, row.jml, fee});
    }
    return set;
}

report::ReportData feeRawatData(const FeeRawatHeader &header, const QList<FeeRawatRow> &rows)
{
    report::ReportData data;
    // Both data sets are registered under the names the layout's bracketed references use.
    data.add(periodDataSet(header));
    data.add(feeDataSet(rows));
    return data;
}

} // namespace feerawat
