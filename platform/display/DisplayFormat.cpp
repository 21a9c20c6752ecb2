/*
 * Formats dates and whole numbers through one locale. displayLocale turns thousands grouping on,
 * withFourDigitYear widens the year in the locale's short formats, and the text functions render
 * with both.
 */
#include "DisplayFormat.h"

#include <cmath>

namespace display {

QLocale displayLocale()
{
    QLocale locale;
    // Masking out the omit flag turns grouping on, even where the locale's default leaves it off.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString withFourDigitYear(const QString &format)
{
    QString out;
    out.reserve(format.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || c != QLatin1Char('y')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
            ++run;
        // Only a run of exactly two widens: "dd/MM/yy" becomes "dd/MM/yyyy", while "y" or "yyyy"
        // is copied unchanged.
        out += run == 2 ? QStringLiteral("yyyy") : QString(run, QLatin1Char('y'));
        i += run;
    }
    return out;
}

QString shortDateFormat(const QLocale &locale)
{
    return withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString shortDateTimeFormat(const QLocale &locale)
{
    return withFourDigitYear(locale.dateTimeFormat(QLocale::ShortFormat));
}

QString dateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, shortDateFormat(locale));
}

QString dateTimeText(const QDateTime &dateTime, const QLocale &locale)
{
    return locale.toString(dateTime, shortDateTimeFormat(locale));
}

QString wholeNumberText(double value, const QLocale &locale)
{
    // Rounds half away from zero before formatting: 2.5 gives 3 and -2.5 gives -3.
    return locale.toString(qlonglong(std::llround(value)));
}

} // namespace display
