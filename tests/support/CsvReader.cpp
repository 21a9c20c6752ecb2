/*
 * Turns CSV bytes into lines of fields: a leading UTF-8 byte-order mark is noted and removed, the
 * rest is decoded as UTF-8, and one pass over the characters with a quoted flag decides whether
 * each character ends a field, ends a line or joins the field.
 */
#include "CsvReader.h"

CsvRead readCsv(const QByteArray &bytes, QChar separator)
{
    CsvRead result;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        result.hadByteOrderMark = true;
        body.remove(0, 3);
    }
    const QString text = QString::fromUtf8(body);
    QStringList line;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character; a single quote closes
            // the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            line << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end; a lone CR or LF also ends a line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            line << field;
            result.lines << line;
            line.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Keeps a last line that has no line break after it: "a," gives the fields "a" and an empty
    // one, while a text ending in a line break adds no empty line.
    if (!field.isEmpty() || !line.isEmpty())
        result.lines << (line << field);
    return result;
}
