#pragma once

#include <QString>
#include <QStringList>

namespace fb {

// The key of a dataset's rows: the columns its delete, update and refresh statements find
// a row by (their ":OLD_X" parameters). A row whose key is unknown cannot be reached by
// them, so the dataset reads back the key the database assigns to a new row.
namespace rowkey {

// The X of every ":OLD_X" among a statement's (upper-cased) parameter names, in order.
QStringList fromParameterNames(const QStringList &parameterNames);

// The insert statement extended to return the key columns, or "" when it is no plain
// INSERT or already has a RETURNING clause of its own.
QString insertReturning(const QString &insertSql, const QStringList &keyFields);

} // namespace rowkey

} // namespace fb
