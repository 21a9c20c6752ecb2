#pragma once

#include <QByteArray>
#include <QString>

namespace fb {

// No character set is requested on the connection, so text crosses it as the 8-bit
// bytes of the client; this layer speaks windows-1252 on both directions, through the
// program's one code page conversion (storage/Windows1252), so the connection file and
// the database agree on every character. Whether a text fits: windows1252::fits().
QString fromClientText(QByteArrayView bytes);
QByteArray toClientText(const QString &text);

} // namespace fb
