#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace fb {

// One exception type for everything the Firebird layer reports. It carries the server's
// own message (as the client library formats it) and the first Firebird error code, so a
// caller can tell a lock conflict or a lost connection from any other failure.
class Error : public std::runtime_error {
public:
    enum class Kind {
        General,         // anything else: syntax, constraint, missing object, bad parameter name
        LockConflict,    // nowait lock or update conflict (isc_lock_conflict, isc_update_conflict, SQLSTATE 40001)
        ConnectionLost,  // network error, shutdown: the attachment is gone and was thrown away
        ConnectFailed,   // attaching failed (wrong credentials, no server, no such database)
    };

    // One error code of the server's status vector with the text arguments that came with it
    // (a constraint's, table's or column's name), so a caller can explain the failure by its
    // codes instead of by reading the server's English text.
    // The layer's own code, first in the status of an attach that got no answer within the
    // connect timeout (the client library then says only "connection rejected by remote
    // interface"); not a code the server ever sends.
    static constexpr long NoAnswerCode = -1001;

    struct StatusEntry {
        long code = 0;
        QStringList texts;
    };

    Error(Kind kind, const QString &message, long errorCode = 0, const QString &sqlState = {},
          QList<StatusEntry> status = {});

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }
    long errorCode() const { return errorCode_; }
    const QString &sqlState() const { return sqlState_; }
    // The server refused the user name or password (SQLSTATE class 28): the one failure a
    // login prompt can mend.
    bool isLoginRefused() const { return sqlState_.startsWith(QLatin1String("28")); }
    // Every error code of the status vector, in the server's order (empty for the layer's own errors).
    const QList<StatusEntry> &status() const { return status_; }
    bool hasCode(long code) const;

private:
    Kind kind_;
    QString message_;
    long errorCode_;
    QString sqlState_;
    QList<StatusEntry> status_;
};

} // namespace fb
