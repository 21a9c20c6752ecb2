/*
 * Turns report values into printed text in the grids' locale. formatValue sends an empty display
 * format to formatPlain, which gives dates and times their locale form and anything else its own
 * text. It sends a "%w.dn" or "%w.df" format to formatNumber, which throws ReportError for
 * anything that is not a number.
 */
#include "ValueFormat.h"

#include "ReportError.h"

#include <display/DisplayFormat.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace report {

QLocale reportLocale() { return display::displayLocale(); }

static QString formatPlain(const QVariant &value, const QLocale &locale)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return display::dateText(value.toDate(), locale);
    case QMetaType::QDateTime:
        return display::dateTimeText(value.toDateTime(), locale);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

static QString formatNumber(const QVariant &value, int decimals, bool grouped, const QLocale &locale)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Dates are refused by their type as well as by the conversion result, so a date under a
    // number format always throws.
    if (!ok || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        throw ReportError(QStringLiteral("\"%1\" is not a number").arg(value.toString()));
    QLocale numberLocale = locale;
    // Only the "f" letter reaches here with grouped false; this adds the omit flag to whatever
    // options the locale already has.
    if (!grouped)
        numberLocale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return numberLocale.toString(number, 'f', decimals);
}

QString formatValue(const QVariant &value, const QString &displayFormat, const QLocale &locale)
{
    if (value.isNull())
        return {};
    if (displayFormat.isEmpty())
        return formatPlain(value, locale);
    // Example: "%10.2n" captures 2 decimals and the letter n, so 1234.5 prints with group
    // separators and two decimals, as 1,234.50 in an English locale.
    static const QRegularExpression numberFormat(QStringLiteral("^%(\\d*)\\.(\\d+)([nf])$"));
    const auto match = numberFormat.match(displayFormat);
    if (!match.hasMatch())
        throw ReportError(QStringLiteral("Unknown display format \"%1\"").arg(displayFormat));
    return formatNumber(value, match.captured(2).toInt(), match.captured(3) == QLatin1String("n"), locale);
}

} // namespace report
