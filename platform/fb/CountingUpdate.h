#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Firebird { class IMessageMetadata; }

namespace fb {

namespace client { class Status; }

// An update wrapped in an execute block that returns how many rows it changed: the count
// comes back with the execution itself, where asking the statement for its affected rows
// afterwards costs a round trip of its own. A row changed meanwhile on another workstation
// still ends the block with the server's lock conflict, as the plain update does.
//
// Built from the update's positional text and its input metadata (one declared block
// parameter per marker, in order); nothing when a parameter's type has no declaration
// here, and the caller then runs the plain update.
std::optional<QString> countingUpdateSql(const QString &positionalSql, Firebird::IMessageMetadata *input,
                                         client::Status &status);

// The name of the block's one output column.
inline const QString CountingUpdateColumn = QStringLiteral("CHANGED_ROWS");

} // namespace fb
