#pragma once

#include "Database.h"

#include <firebird/Interface.h>

namespace fb {

// Attaches with these parameters and the layer's connect timeout; throws a ConnectFailed
// Error when the client library refuses. Safe on any thread.
Firebird::IAttachment *attachDatabase(const ConnectionParams &params);

// Detaches, or when the server is gone already, just drops the reference.
void detachDatabase(Firebird::IAttachment *attachment);

// Whether each new attachment demands an encrypted wire from the server (the default) or
// only accepts one when the server offers it. Process-wide: the installation's setting,
// applied once at start.
void setWireEncryptionRequired(bool required);
bool wireEncryptionRequired();

bool sameConnection(const ConnectionParams &a, const ConnectionParams &b);

} // namespace fb
