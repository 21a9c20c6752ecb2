#pragma once

#include <QMap>
#include <QString>

namespace Firebird {
class ITransaction;
}

namespace fb {

class Database;

// Names and values every attachment of this process carries in its USER_SESSION context
// (RDB$GET_CONTEXT('USER_SESSION', name)), so that what the server runs on the module's
// behalf (the change-trail triggers) knows who is signed in and at which workstation.
// Only writes read them, so an attachment takes the values in the first transaction that
// may write started on it after they changed, before anything else runs there: the context
// is not transactional (a rollback keeps it), and going along with a transaction the
// connection starts anyway spares the slow link a transaction of its own, and a connection
// that only reads never sends them. Setting values applies them at once where a writing
// transaction is active, so what it writes next is attributed rightly; an empty value
// removes the name. Called where the connections it applies to live (the
// main thread).
void setSessionContext(const QMap<QString, QString> &values);

// Brings the attachment of db up to the values set so far, in its writing transaction
// just started; throws the client's Error.
void bringSessionContextUpToDate(Database &db, Firebird::ITransaction *transaction);

// The open connections the values are applied to when they change.
void enterSessionContextScope(Database *database);
void leaveSessionContextScope(Database *database);

} // namespace fb
