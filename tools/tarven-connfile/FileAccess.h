#pragma once

#include <QString>
#include <QStringList>

// Who may read the connection file, and what the installer is told about it.

// The group that may read the file: the one asked for (throws when there is no such group); else, when root writes it (for every
// account of the machine), the package's group if it exists; else none (owner only).
QString readerGroup(const QString &asked);

// What writing path will change about a file already there that the installer should know:
// a symbolic link is replaced by the file itself (nothing is written through it), a file of
// another account or one its group or others may change is replaced by one of the writer's
// with the safe mode. Empty when nothing is there or nothing changes.
QStringList notesOnReplacing(const QString &path);

// The line that tells who may now read the file, and for root without a group, what the
// other accounts need.
QStringList accessReport(const QString &path, const QString &group);
