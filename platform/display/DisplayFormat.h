#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The one rule for dates and numbers shown in grids and printed in reports, so that the
// screen and the paper never disagree.
namespace display {

// The user's locale with thousands separators always on (the plain "C" locale leaves
// them out by default, which would give 1234567 on screen and 1,234,567 on paper).
QLocale displayLocale();

// A date or date-time format with a lone two-digit year ("yy") widened to four digits;
// quoted literal text is left as it is. A year in two digits cannot tell 1926 from 2026.
QString withFourDigitYear(const QString &format);

// The locale's short date (or date-time) format with a four-digit year.
QString shortDateFormat(const QLocale &locale);
QString shortDateTimeFormat(const QLocale &locale);

QString dateText(const QDate &date, const QLocale &locale = displayLocale());
QString dateTimeText(const QDateTime &dateTime, const QLocale &locale = displayLocale());

// A number rounded to a whole one, with the locale's thousands separators ("#,0").
QString wholeNumberText(double value, const QLocale &locale = displayLocale());

} // namespace display
