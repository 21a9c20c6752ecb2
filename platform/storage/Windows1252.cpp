#include "Windows1252.h"

#include <QHash>
#include <QStringDecoder>

namespace windows1252 {

namespace {

// Built once from Qt's own decoder, so the table and decode() can never disagree.
const QHash<char16_t, char> &byteTable()
{
    static const QHash<char16_t, char> table = [] {
        QByteArray all;
        for (int code = 0; code < 256; ++code)
            all.append(char(code));
        const QString characters = decode(all);
        QHash<char16_t, char> result;
        for (int code = 0; code < characters.size(); ++code)
            result.insert(characters.at(code).unicode(), char(code));
        return result;
    }();
    return table;
}

} // namespace

// A stateless decoder can be reused for every value; one per thread keeps it private.
QString decode(QByteArrayView bytes)
{
    thread_local QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar character : text)
        bytes.append(byteOf(character).value_or('?'));
    return bytes;
}

std::optional<char> byteOf(QChar character)
{
    if (character.unicode() < 0x80)
        return char(character.unicode()); // ASCII is itself
    const auto &table = byteTable();
    const auto found = table.constFind(character.unicode());
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<qsizetype> firstUnmappable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!byteOf(text.at(i)))
            return i;
    return std::nullopt;
}

QString characterAt(const QString &text, qsizetype position)
{
    const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size()
        && text.at(position + 1).isLowSurrogate();
    return text.mid(position, pair ? 2 : 1);
}

} // namespace windows1252
