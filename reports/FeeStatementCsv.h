#pragma once

#include "widgets/CsvExport.h"

namespace fb {
class DataSet;
}

// The fee statement as a table: one row per day with sales (TANGGAL, JML, NILAI_FEE) and
// the statement's total line last, "Total" with the sums of both columns.
widgets::ExportTable feeStatementTable(const fb::DataSet &dailyRows);

// "tagihan-fee-rawat-<year>-<month>", the base of the suggested file name.
QString feeStatementFileName(int tahun, int bulan);
