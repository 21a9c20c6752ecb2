#pragma once

#include <QByteArray>
#include <QString>

namespace fb {

// No character set is requested on the connection, so text crosses it as the 8-bit
// bytes of the client; this layer speaks windows-1252 on both directions.
QString fromClientText(QByteArrayView bytes);
QByteArray toClientText(const QString &text);

// Whether the database can hold the text as it is: every character has a windows-1252 code.
// Any other character would be stored as the same substitution byte, so two different
// texts could become one.
bool fitsWindows1252(const QString &text);

} // namespace fb
