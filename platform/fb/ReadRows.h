#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace fb {

class Database;
class Transaction;

// Runs a select with named parameters and returns every row it brings, each as the list of
// its field values. For reads whose rows are handed on whole (to another thread, to a
// model): the statement should limit what it brings. Throws fb::Error.
QList<QVariantList> readRows(Database &db, Transaction &transaction, const QString &sql, const QVariantMap &params);

class RowSet;

// The same read, its rows kept as fetched for a dataset to open with (DataSet::openWith):
// the rows of a dataset's select read on another attachment, such as a worker's.
std::shared_ptr<RowSet> readRowSet(Database &db, Transaction &transaction, const QString &sql,
                                   const QVariantMap &params);

} // namespace fb
