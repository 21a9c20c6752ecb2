/*
 * Builds the text of an execute block that runs an update and returns its row count.
 * countingUpdateSql walks the input metadata and asks declaredType for each parameter's
 * declaration. It gives up with nothing on the first type it cannot write or on a failed status.
 * characterSet and numericType supply the text pieces for strings and for scaled integers.
 */
#include "CountingUpdate.h"

#include "Client.h"
#include "SqlParameters.h"

#include <firebird/Interface.h>

namespace fb {

namespace {

// Character sets a text parameter may come in, with their bytes per character.
std::optional<std::pair<const char *, unsigned>> characterSet(unsigned id)
{
    // Only the low byte is looked up, so bits above it do not change the set found.
    switch (id & 0xff) {
    case 0: return std::pair{"NONE", 1u};
    case 1: return std::pair{"OCTETS", 1u};
    case 2: return std::pair{"ASCII", 1u};
    case 3: return std::pair{"UNICODE_FSS", 3u};
    case 4: return std::pair{"UTF8", 4u};
    case 21: return std::pair{"ISO8859_1", 1u};
    case 51: return std::pair{"WIN1250", 1u};
    case 52: return std::pair{"WIN1251", 1u};
    case 53: return std::pair{"WIN1252", 1u};
    default: return std::nullopt;
    }
}

std::optional<QString> numericType(const char *integer, int precision, int scale)
{
    if (scale == 0)
        return QString::fromLatin1(integer);
    // Scale is negative in the metadata: an INTEGER of scale -2 becomes NUMERIC(9, 2).
    return QStringLiteral("NUMERIC(%1, %2)").arg(precision).arg(-scale);
}

// The declaration of parameter i as the block's header writes it.
std::optional<QString> declaredType(Firebird::IMessageMetadata *input, unsigned i, client::Status &status)
{
    // Clearing the low bit drops the nullable flag, so a nullable column and a non-null column are
    // declared alike.
    const unsigned type = input->getType(status.get(), i) & ~1u;
    const int scale = input->getScale(status.get(), i);
    const unsigned length = input->getLength(status.get(), i);
    switch (type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const auto set = characterSet(input->getCharSet(status.get(), i));
        if (!set)
            return std::nullopt;
        // Length is in bytes, and dividing by bytes per character gives characters: 40 bytes of
        // UTF8 declare VARCHAR(10). max keeps a short length from giving zero.
        return QStringLiteral("%1(%2) CHARACTER SET %3")
            .arg(type == SQL_VARYING ? "VARCHAR" : "CHAR")
            .arg(std::max(1u, length / set->second))
            .arg(QString::fromLatin1(set->first));
    }
    case SQL_SHORT: return numericType("SMALLINT", 4, scale);
    case SQL_LONG: return numericType("INTEGER", 9, scale);
    case SQL_INT64: return numericType("BIGINT", 18, scale);
    case SQL_FLOAT: return QStringLiteral("FLOAT");
    case SQL_DOUBLE: return QStringLiteral("DOUBLE PRECISION");
    case SQL_TYPE_DATE: return QStringLiteral("DATE");
    case SQL_TYPE_TIME: return QStringLiteral("TIME");
    case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
    case SQL_BLOB: return QStringLiteral("BLOB SUB_TYPE %1").arg(input->getSubType(status.get(), i));
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QString> countingUpdateSql(const QString &positionalSql, Firebird::IMessageMetadata *input,
                                         client::Status &status)
{
    const unsigned count = input->getCount(status.get());
    if (status.failed())
        return std::nullopt;
    QStringList header;
    for (unsigned i = 0; i < count; ++i) {
        const auto type = declaredType(input, i, status);
        // The metadata getters report through status, so it is checked after each parameter.
        if (!type || status.failed())
            return std::nullopt;
        header << QStringLiteral("P%1 %2 = ?").arg(i + 1).arg(*type);
    }
    // numberedMarkers gets the same P prefix that the header's parameter names use.
    const QString body = numberedMarkers(positionalSql, QStringLiteral("P"));
    // A block with outputs is read as a select: its one row is the count.
    return QStringLiteral("execute block%1 returns (%2 integer) as begin %3; %2 = row_count; suspend; end")
        .arg(header.isEmpty() ? QString() : " (" + header.join(", ") + ")", CountingUpdateColumn, body);
}

} // namespace fb
