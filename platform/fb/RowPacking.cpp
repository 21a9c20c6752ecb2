/*
 * Turns a client output message into a packed row and reads values back from it. The constructor
 * plans each column's slot once from the layout; packedLength and pack write a row, and value
 * decodes one column. A packed row holds a NULL bit per column, then the scalars at fixed offsets,
 * then the non-NULL texts back to back, each behind its length. Columns that are neither scalar
 * nor text get no slot and decode as empty.
 */
#include "RowPacking.h"

#include "Codec.h"

#include <cstring>

namespace fb {

namespace {

unsigned readLength(const char *p, unsigned lengthBytes)
{
    // Read as unsigned, so a length of 200 stays 200 instead of going negative through char.
    if (lengthBytes == 1)
        return static_cast<unsigned char>(*p);
    quint16 length;
    // memcpy is used because a length may sit at any byte offset, where reading a quint16 directly
    // could be misaligned.
    std::memcpy(&length, p, sizeof length);
    return length;
}

void writeLength(char *p, unsigned length, unsigned lengthBytes)
{
    if (lengthBytes == 1) {
        *p = char(static_cast<unsigned char>(length));
        return;
    }
    const auto narrow = quint16(length);
    std::memcpy(p, &narrow, sizeof narrow);
}

} // namespace

RowPacking::RowPacking(const MessageLayout &layout) : columns_(layout.columns)
{
    // Rounded up to whole bytes: 9 columns take 2 NULL bytes, so the first scalar starts at offset
    // 2.
    nullBytes_ = unsigned(columns_.size() + 7) / 8;
    unsigned offset = nullBytes_;
    slots_.resize(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) {
        const Column &c = columns_[i];
        Slot &slot = slots_[i];
        if (isScalar(c.sqlType)) {
            slot.kind = Kind::Fixed;
            slot.fixedOffset = offset;
            // A scalar keeps its place even when it is NULL, so its offset is the same in every
            // row.
            offset += c.length;
        } else if (c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING) {
            slot.kind = Kind::Text;
            slot.lengthBytes = c.length <= 0xFF ? 1 : 2;
        }
    }
    fixedEnd_ = offset;
}

// A text as the message holds it; a CHAR without the blanks that pad it to its width.
QByteArrayView RowPacking::messageText(const char *message, int column) const
{
    const Column &c = columns_[column];
    const char *p = message + c.offset;
    if (c.sqlType == SQL_VARYING) {
        quint16 length;
        std::memcpy(&length, p, sizeof length);
        return QByteArrayView(p + 2, length);
    }
    unsigned length = c.length;
    while (length > 0 && p[length - 1] == ' ')
        --length;
    return QByteArrayView(p, length);
}

std::size_t RowPacking::packedLength(const char *message) const
{
    std::size_t length = fixedEnd_;
    for (int i = 0; i < slots_.size(); ++i) {
        const Column &c = columns_[i];
        if (slots_[i].kind == Kind::Text && !MessageLayout::isNullIn(message, c))
            length += slots_[i].lengthBytes + std::size_t(messageText(message, i).size());
    }
    return length;
}

void RowPacking::pack(const char *message, char *out) const
{
    // Zeroing clears every NULL bit and the places of NULL scalars before any bit is set.
    std::memset(out, 0, fixedEnd_);
    char *text = out + fixedEnd_;
    for (int i = 0; i < slots_.size(); ++i) {
        const Column &c = columns_[i];
        const Slot &slot = slots_[i];
        if (MessageLayout::isNullIn(message, c)) {
            // Column 10 sets bit 2 of byte 1.
            out[i / 8] = char(static_cast<unsigned char>(out[i / 8]) | (1u << (i % 8)));
            continue;
        }
        if (slot.kind == Kind::Fixed) {
            std::memcpy(out + slot.fixedOffset, message + c.offset, c.length);
        } else if (slot.kind == Kind::Text) {
            const QByteArrayView bytes = messageText(message, i);
            writeLength(text, unsigned(bytes.size()), slot.lengthBytes);
            text += slot.lengthBytes;
            std::memcpy(text, bytes.data(), size_t(bytes.size()));
            text += bytes.size();
        }
    }
}

bool RowPacking::isNull(const char *packed, int column) const
{
    return (static_cast<unsigned char>(packed[column / 8]) >> (column % 8)) & 1u;
}

// The texts lie one after another: the place of one is found by stepping over those before.
const char *RowPacking::textAt(const char *packed, int column, unsigned &length) const
{
    const char *p = packed + fixedEnd_;
    for (int i = 0; i < column; ++i)
        if (slots_[i].kind == Kind::Text && !isNull(packed, i))
            p += slots_[i].lengthBytes + readLength(p, slots_[i].lengthBytes);
    length = readLength(p, slots_[column].lengthBytes);
    return p + slots_[column].lengthBytes;
}

QVariant RowPacking::value(const char *packed, int column, bool trimChar) const
{
    if (isNull(packed, column))
        return {};
    const Column &c = columns_[column];
    const Slot &slot = slots_[column];
    switch (slot.kind) {
    case Kind::Fixed: return decodeScalar(c, packed + slot.fixedOffset);
    case Kind::Unpacked: return {};
    case Kind::Text: break;
    }
    unsigned length = 0;
    const char *bytes = textAt(packed, column, length);
    QString text = fromClientText(QByteArrayView(bytes, length));
    // The blanks trimmed off a CHAR come back, one per byte, as the message had them.
    if (c.sqlType == SQL_TEXT && !trimChar && length < c.length)
        text.append(QString(qsizetype(c.length - length), QLatin1Char(' ')));
    return text;
}

} // namespace fb
