#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace widgets {

// How a spreadsheet of the user's locale reads a CSV file: where the decimal sign is a
// comma (id_ID) the list separator is a semicolon, otherwise a comma.
struct CsvFormat {
    QChar separator = QLatin1Char(';');
    QChar decimalSign = QLatin1Char(',');

    static CsvFormat forLocale(const QLocale &locale = QLocale());
};

// A table to export: column titles and rows of stored values (null as an invalid QVariant).
struct ExportTable {
    QStringList headers;
    QList<QVariantList> rows;
};

// One value as a CSV field: numbers with the format's decimal sign and no grouping, dates
// and times as ISO text, text quoted where it holds the separator, a quote, a line break
// or blanks at either end. Text that a spreadsheet would take for a formula (=, +, -, @ and
// the like at its start) gets a leading apostrophe, so opening the file runs nothing.
QString csvField(const QVariant &value, const CsvFormat &format);

// The whole file: UTF-8 with a byte-order mark, the header line, then one line per row,
// lines ended by CR LF.
QByteArray csvDocument(const ExportTable &table, const CsvFormat &format);

// Writes the file through a temporary file renamed into place, so a failed write leaves
// an older file as it was. Throws std::runtime_error with a message naming the file.
void writeCsvFile(const QString &path, const ExportTable &table, const CsvFormat &format);

} // namespace widgets
