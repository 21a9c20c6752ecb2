/*
 * Two ways of running one select with named parameters in the caller's transaction: readRows
 * executes a Query and copies every value into plain lists of rows, while readRowSet runs a
 * Statement and hands on its fetched rows as a shared RowSet.
 */
#include "ReadRows.h"

#include "Query.h"
#include "RowSet.h"
#include "Statement.h"

namespace fb {

QList<QVariantList> readRows(Database &db, Transaction &transaction, const QString &sql, const QVariantMap &params)
{
    Query query(db, transaction);
    query.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    QList<QVariantList> rows;
    rows.reserve(query.rowCount());
    for (int row = 0; row < query.rowCount(); ++row) {
        QVariantList values;
        values.reserve(query.fields().size());
        for (int field = 0; field < query.fields().size(); ++field)
            values << query.value(row, field);
        rows << values;
    }
    query.close();
    return rows;
}

std::shared_ptr<RowSet> readRowSet(Database &db, Transaction &transaction, const QString &sql,
                                   const QVariantMap &params)
{
    Statement select(db);
    select.setSql(sql);
    QHash<QString, QVariant> upperCased; // the dataset's parameters are named regardless of case
    // Keys that differ only in case become one name, and the one iterated later wins: "id" and
    // "ID" both become "ID".
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        upperCased.insert(it.key().toUpper(), it.value());
    select.requireKnownNames(upperCased.keys());
    // CHAR padding trimmed, as a dataset's own open does.
    return std::make_shared<RowSet>(select.run(transaction, upperCased, true).rows);
}

} // namespace fb
