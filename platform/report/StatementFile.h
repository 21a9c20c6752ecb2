#pragma once

#include "SavedStatement.h"
#include "StatementFormat.h"

#include <QString>

namespace report {

inline constexpr char statementSuffix[] = "tarvenlap";

// Writes the statement to path whole or not at all (an older file of that name stays as it
// was). A statement the reader would refuse (beyond its limits) is not written. False with
// the reason in Indonesian in error when nothing was written (a failed write adds the
// system's own text on a line below its sentence).
bool saveStatementFile(const SavedStatement &statement, const QString &path, QString *error);

struct StatementFileRead {
    StatementFault fault = StatementFault::None;
    QString refusal;          // one Indonesian sentence when fault is not None
    SavedStatement statement; // empty unless fault is None
};

// Reads the one file at path, which must be a regular file (a FIFO or a device would make
// the read wait or never end) no larger than the format allows; nothing else is read and
// nothing in it is run.
StatementFileRead readStatementFile(const QString &path);

} // namespace report
