#pragma once

#include <QMap>
#include <QString>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Database;

// Names and values every attachment of this process carries in its USER_SESSION context
// (RDB$GET_CONTEXT('USER_SESSION', name)), so that what the server runs on the module's
// behalf (the change-trail triggers) knows who is signed in and at which workstation.
// Setting values applies them at once to every open connection and to every attachment
// made afterwards (on any thread); an empty value removes the name. Called where the
// connections it applies to live (the main thread).
void setSessionContext(const QMap<QString, QString> &values);

// The values set so far applied to a new attachment; throws the client's Error.
void applySessionContext(Firebird::IAttachment *attachment);

// The open connections the values are applied to when they change.
void enterSessionContextScope(Database *database);
void leaveSessionContextScope(Database *database);

} // namespace fb
