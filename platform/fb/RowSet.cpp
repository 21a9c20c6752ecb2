/*
 * Stores a statement's rows as records in the store, each led by a marker byte. A Packed record
 * holds a row as RowPacking wrote it; a Held record holds a four-byte index into held_, where the
 * row's decoded values live. Fetched rows arrive packed, while appended, inserted or rewritten
 * rows become held.
 */
#include "RowSet.h"

#include <cstring>

namespace fb {

char *RowSet::startFetching()
{
    packing_ = RowPacking(layout);
    // Built of max_align_t so the message the client fills is aligned for any field; the extra
    // element covers a length that is not a multiple of its size.
    fetchBuffer_ = std::make_unique<std::max_align_t[]>(layout.length / sizeof(std::max_align_t) + 1);
    return reinterpret_cast<char *>(fetchBuffer_.get());
}

void RowSet::append(const char *message)
{
    char *record = store_->allocate(1 + packing_.packedLength(message));
    *record = Packed;
    packing_.pack(message, record + 1);
    rows_.push_back(record);
}

std::size_t RowSet::heldIndex(const char *record)
{
    quint32 index;
    std::memcpy(&index, record + 1, sizeof index);
    return index;
}

const char *RowSet::holdingRecord(QVector<QVariant> values)
{
    const auto index = quint32(held_.size());
    held_.push_back(std::move(values));
    char *record = store_->allocate(1 + sizeof index);
    *record = Held;
    std::memcpy(record + 1, &index, sizeof index);
    return record;
}

void RowSet::appendValues(QVector<QVariant> values)
{
    rows_.push_back(holdingRecord(std::move(values)));
}

void RowSet::insertValues(int row, QVector<QVariant> values)
{
    rows_.insert(rows_.begin() + row, holdingRecord(std::move(values)));
}

// A row written again and again keeps one list of values.
void RowSet::setValues(int row, QVector<QVariant> values)
{
    const char *&record = rows_[size_t(row)];
    if (*record == Held)
        held_[heldIndex(record)] = std::move(values);
    else
        record = holdingRecord(std::move(values));
}

QVector<QVariant> RowSet::rowValues(int row) const
{
    QVector<QVariant> out(layout.columns.size());
    for (int c = 0; c < out.size(); ++c)
        out[c] = value(row, c);
    return out;
}

} // namespace fb
