#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace fb {

class Database;
class Transaction;

// Runs a select with named parameters and returns every row it brings, each as the list of
// its field values. For reads whose rows are handed on whole (to another thread, to a
// model): the statement should limit what it brings. Throws fb::Error.
QList<QVariantList> readRows(Database &db, Transaction &transaction, const QString &sql, const QVariantMap &params);

} // namespace fb
