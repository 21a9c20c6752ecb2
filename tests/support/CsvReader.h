#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads a CSV file back as a spreadsheet does: fields split at the separator, quoted
// fields may hold separators, doubled quotes and line breaks; lines end with CR LF or LF.
// The byte-order mark, when present, is reported and not part of the first field.
struct CsvRead {
    bool hadByteOrderMark = false;
    QList<QStringList> lines;
};

CsvRead readCsv(const QByteArray &bytes, QChar separator);
