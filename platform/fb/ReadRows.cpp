#include "ReadRows.h"

#include "Query.h"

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

} // namespace fb
