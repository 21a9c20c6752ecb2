#pragma once

#include <QString>
#include <QStringList>

// The program names a month the one way the database does: by the texts of M_BULAN
// (Januari ... Desember), whatever the system locale would call it. The first view that
// reads the table hands its texts here; the month box, the chart and the statement then
// name months alike.
namespace display {

// The texts of M_BULAN in the order of its month numbers (1 to 12). A list of any other
// length is not taken: a month would be named by its neighbour's text.
bool setMonthNames(const QStringList &namesFromJanuary);

// The name of month 1..12: M_BULAN's text once known, Indonesian before that (the texts
// the table is delivered with); the number itself for a month outside 1..12.
QString monthName(int month);

} // namespace display
