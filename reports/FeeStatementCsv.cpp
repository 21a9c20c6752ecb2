/*
 * Turns the daily fee rows into an export table closed by a Total row, and derives the export's
 * file name from the period.
 */
#include "FeeStatementCsv.h"

#include "fb/DataSet.h"
#include "widgets/GridExport.h"

widgets::ExportTable feeStatementTable(const fb::DataSet &dailyRows)
{
    widgets::ExportTable table = widgets::exportTableOf(dailyRows, {"TANGGAL", "JML", "NILAI_FEE"});
    qlonglong count = 0;
    double fee = 0;
    for (const QVariantList &row : std::as_const(table.rows)) {
        count += row.at(1).toLongLong();
        fee += row.at(2).toDouble();
    }
    table.rows << QVariantList{QStringLiteral("Total"), count, fee};
    return table;
}

QString feeStatementFileName(int tahun, int bulan)
{
    // The month is zero-padded to two digits: year 2024, month 3 gives tagihan-fee-rawat-2024-03.
    return QStringLiteral("tagihan-fee-rawat-%1-%2").arg(tahun).arg(bulan, 2, 10, QLatin1Char('0'));
}
