#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// The locale reports print in: the one the grids show in (display::displayLocale).
QLocale reportLocale();

// Formats a value for printing. displayFormat is empty (dates in the locale's short
// format with a four-digit year, anything else as its text) or "%<width>.<decimals>n" (number with thousands
// separators) or "%<width>.<decimals>f" (number without them). A null value prints empty.
// Throws ReportError for a format it does not know or a value that is not a number.
QString formatValue(const QVariant &value, const QString &displayFormat, const QLocale &locale);

} // namespace report
