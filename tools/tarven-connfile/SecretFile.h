#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that holds a secret: a temporary file beside it, created readable and
// writable by its owner only (and, when group is given, readable by that group), filled,
// flushed to disk and renamed over the old file, so that no reader ever sees half a file
// nor a moment in which others could read it. Throws std::runtime_error naming the step
// that failed; the old file is then left as it was.
void writeSecretFile(const QString &path, const QByteArray &content, const QString &group = {});
