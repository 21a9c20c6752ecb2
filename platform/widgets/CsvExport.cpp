/*
 * Turns an export table into CSV bytes and writes them out. csvDocument builds one line from the
 * headers and one per row through csvLine, which joins csvField results with the format's
 * separator. csvField picks the text by the value's type: numbers go through numberText, and other
 * text through textField, which guards formula starters and adds quotes where needed. writeCsvFile
 * hands the finished bytes to the file writer.
 */
#include "CsvExport.h"

#include "files/SafeFileWriter.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <stdexcept>

namespace widgets {

namespace {

QString numberText(double value, const CsvFormat &format)
{
    // Up to 15 significant digits with no grouping; 1234.5 gives "1234.5", then the dot becomes
    // the format's decimal sign, so "1234,5" for a comma format.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 0); // beyond 15 digits, a whole number anyway
    return text.replace(QLatin1Char('.'), format.decimalSign);
}

bool looksLikeFormula(const QString &text)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starters.contains(text.front());
}

bool needsQuotes(const QString &text, const CsvFormat &format)
{
    for (QChar c : text)
        if (c == format.separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    // Leading or trailing blanks also force quotes, so " abc" keeps its space when read back.
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

QString textField(QString text, const CsvFormat &format)
{
    // The apostrophe goes in before the quoting check, so "=x" becomes '=x and is quoted only if
    // another rule asks.
    if (looksLikeFormula(text))
        text.prepend(QLatin1Char('\''));
    if (!needsQuotes(text, format))
        return text;
    // Doubling each quote is the escape inside a quoted field: a"b becomes "a""b".
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString csvLine(const QVariantList &values, const CsvFormat &format)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QVariant &value : values)
        fields << csvField(value, format);
    return fields.join(format.separator) + QLatin1String("\r\n");
}

} // namespace

CsvFormat CsvFormat::forLocale(const QLocale &locale)
{
    const QString decimal = locale.decimalPoint();
    const QChar sign = decimal.isEmpty() ? QLatin1Char('.') : decimal.front();
    // A comma decimal sign takes a semicolon separator so a number stays one field; a locale with
    // no decimal point falls back to a dot and a comma separator.
    return {sign == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(','), sign};
}

QString csvField(const QVariant &value, const CsvFormat &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble(), format);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return textField(value.toString(), format);
    }
}

QByteArray csvDocument(const ExportTable &table, const CsvFormat &format)
{
    QString text = csvLine(QVariantList(table.headers.cbegin(), table.headers.cend()), format);
    for (const QVariantList &row : table.rows)
        text += csvLine(row, format);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void writeCsvFile(const QString &path, const ExportTable &table, const CsvFormat &format)
{
    // Throws the writer's own sentence (file, reason, old file unchanged) when it fails.
    files::writeFileSafely(path, csvDocument(table, format));
}

} // namespace widgets
