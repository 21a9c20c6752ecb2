/*
 * Converts text crossing the client connection as windows-1252, in both directions.
 */
#include "Codec.h"

#include "storage/Windows1252.h"

namespace fb {

QString fromClientText(QByteArrayView bytes)
{
    return windows1252::decode(bytes);
}

QByteArray toClientText(const QString &text)
{
    return windows1252::encode(text);
}

} // namespace fb
