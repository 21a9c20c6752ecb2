#pragma once

#include "MessageLayout.h"

#include <QVariant>
#include <cstddef>

namespace fb {

// A fetched row kept in the bytes it uses rather than as the client's fixed-size output
// message: a bit per column for NULL, the numbers, dates and flags at fixed places, then
// each text by its own length (CHAR without its trailing blanks) behind a one- or two-byte
// length. A VARCHAR(50) holding "Budi" takes five bytes instead of fifty-two; a hundred
// thousand rows take little more than their size on the wire. Blob columns are not packed:
// rows holding blobs keep their decoded values.
class RowPacking {
public:
    RowPacking() = default;
    explicit RowPacking(const MessageLayout &layout);

    // The packed length of one output message of the layout.
    std::size_t packedLength(const char *message) const;
    // Writes the packed message to out, which holds packedLength(message) bytes.
    void pack(const char *message, char *out) const;
    // Decodes one value of a packed row; trimChar: CHAR values lose their trailing blanks.
    QVariant value(const char *packed, int column, bool trimChar) const;

private:
    enum class Kind : unsigned char { Fixed, Text, Unpacked };
    struct Slot {
        Kind kind = Kind::Unpacked;
        unsigned fixedOffset = 0; // Fixed: the value's place in the row
        unsigned lengthBytes = 1; // Text: 1 when the column's width fits in a byte, else 2
    };

    bool isNull(const char *packed, int column) const;
    QByteArrayView messageText(const char *message, int column) const;
    const char *textAt(const char *packed, int column, unsigned &length) const;

    QVector<Column> columns_;
    QVector<Slot> slots_;
    unsigned nullBytes_ = 0;
    unsigned fixedEnd_ = 0; // where the texts begin
};

} // namespace fb
