#pragma once

#include "MessageLayout.h"
#include "MessageStore.h"
#include "RowPacking.h"

#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace fb {

// Rows fetched by one statement, with the layout that decodes them. A row is one pointer
// into the set's store: to the row packed as fetched (compact, decoded on demand) or, once
// it was written, re-read or holds blobs, to the number of its decoded values. Only the
// rows that were touched pay for a list of values.
class RowSet {
public:
    MessageLayout layout;
    bool trimChar = false;

    // Once the layout is known: room for one output message, which the client library
    // fills at each fetch and append() packs into the store.
    char *startFetching();
    void append(const char *message);
    void appendValues(QVector<QVariant> values);
    void insertValues(int row, QVector<QVariant> values);
    void setValues(int row, QVector<QVariant> values);
    void remove(int row) { rows_.erase(rows_.begin() + row); }

    int rowCount() const { return int(rows_.size()); }
    QVariant value(int row, int column) const
    {
        const char *r = rows_[size_t(row)];
        if (*r == Held)
            return held_[heldIndex(r)][column];
        return packing_.value(r + 1, column, trimChar);
    }
    QVector<QVariant> rowValues(int row) const;

private:
    // The first byte of a row's record: what follows it.
    static constexpr char Packed = 0; // the packed row
    static constexpr char Held = 1;   // the index of its values in held_
    static std::size_t heldIndex(const char *record);
    const char *holdingRecord(QVector<QVariant> values);

    std::vector<const char *> rows_;
    std::vector<QVector<QVariant>> held_;
    // Where the rows' records live; never changed once a record is written.
    std::unique_ptr<MessageStore> store_ = std::make_unique<MessageStore>();
    RowPacking packing_;
    std::unique_ptr<std::max_align_t[]> fetchBuffer_;
};

} // namespace fb
