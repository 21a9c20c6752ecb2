/*
 * Builds the layer's one exception, keeping the message both as runtime_error text and as a
 * QString; hasCode searches every status entry, not only the first.
 */
#include "Error.h"

namespace fb {

Error::Error(Kind kind, const QString &message, long errorCode, const QString &sqlState, QList<StatusEntry> status)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), errorCode_(errorCode),
      sqlState_(sqlState), status_(std::move(status))
{
}

bool Error::hasCode(long code) const
{
    for (const StatusEntry &entry : status_) {
        if (entry.code == code)
            return true;
    }
    return false;
}

} // namespace fb
