/*
 * Derives a dataset's row key from its statements' "OLD_" parameter names, and extends a plain
 * INSERT to return those key columns.
 */
#include "RowKey.h"

#include <QRegularExpression>

namespace fb::rowkey {

QStringList fromParameterNames(const QStringList &parameterNames)
{
    static const QString prefix = QStringLiteral("OLD_");
    QStringList keys;
    for (const QString &name : parameterNames)
        if (name.startsWith(prefix) && name.size() > prefix.size() && !keys.contains(name.mid(prefix.size())))
            keys << name.mid(prefix.size());
    return keys;
}

QString insertReturning(const QString &insertSql, const QStringList &keyFields)
{
    static const QRegularExpression insert(QStringLiteral(R"(^\s*insert\s)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral(R"(\breturning\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailer(QStringLiteral(R"([\s;]+$)"));
    if (keyFields.isEmpty() || !insert.match(insertSql).hasMatch() || returning.match(insertSql).hasMatch())
        return {};
    QString sql = insertSql;
    // Trailing blanks and semicolons go first, so "insert into T values (1);" becomes "insert into
    // T values (1) RETURNING ID".
    sql.remove(trailer);
    return sql + QStringLiteral(" RETURNING ") + keyFields.join(QStringLiteral(", "));
}

} // namespace fb::rowkey
