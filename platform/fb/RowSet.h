#pragma once

#include "MessageLayout.h"
#include "MessageStore.h"
#include "RowPacking.h"

#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace fb {

// One row: either packed as fetched (compact, decoded on demand, kept in its RowSet's
// store) or, once it was written, re-read or holds blobs, its decoded values. Only the
// rows that were touched pay for a list of values.
struct Row {
    const char *packed = nullptr;
    std::unique_ptr<QVector<QVariant>> values;

    static Row holding(QVector<QVariant> values)
    {
        return Row{nullptr, std::make_unique<QVector<QVariant>>(std::move(values))};
    }
};

// Rows fetched by one statement, with the layout that decodes them.
struct RowSet {
    MessageLayout layout;
    std::vector<Row> rows;
    bool trimChar = false;
    // Where the rows' packed bytes live; never changed once a row is packed.
    std::shared_ptr<MessageStore> messages = std::make_shared<MessageStore>();

    // Once the layout is known: room for one output message, which the client library
    // fills at each fetch and append() packs into the store.
    char *startFetching()
    {
        packing_ = RowPacking(layout);
        fetchBuffer_ = std::make_unique<std::max_align_t[]>(layout.length / sizeof(std::max_align_t) + 1);
        return reinterpret_cast<char *>(fetchBuffer_.get());
    }
    void append(const char *message)
    {
        char *packed = messages->allocatePacked(packing_.packedLength(message));
        packing_.pack(message, packed);
        rows.push_back(Row{packed, nullptr});
    }

    int rowCount() const { return int(rows.size()); }
    QVariant value(int row, int column) const
    {
        const Row &r = rows[size_t(row)];
        if (r.values)
            return (*r.values)[column];
        return packing_.value(r.packed, column, trimChar);
    }
    QVector<QVariant> rowValues(int row) const
    {
        QVector<QVariant> out(layout.columns.size());
        for (int c = 0; c < out.size(); ++c)
            out[c] = value(row, c);
        return out;
    }

private:
    RowPacking packing_;
    std::unique_ptr<std::max_align_t[]> fetchBuffer_;
};

} // namespace fb
