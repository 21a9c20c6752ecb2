#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that holds a secret: a temporary file beside it, created readable and
// writable by its owner only (and, when group is given, readable by that group), filled,
// synced to disk and renamed over whatever stands at the name (a link is replaced, never
// followed), so that no reader ever sees half a file nor a moment in which others could
// read it. Throws std::runtime_error with one Indonesian sentence naming the file and the
// reason; the old file is then left as it was.
void writeSecretFile(const QString &path, const QByteArray &content, const QString &group = {});
