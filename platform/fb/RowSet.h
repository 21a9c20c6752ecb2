#pragma once

#include "MessageLayout.h"
#include "MessageStore.h"

#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace fb {

// One row: either the raw output message as fetched (compact, decoded on demand, kept in
// its RowSet's message store) or, once it was written, re-read or holds blobs, its decoded
// values.
struct Row {
    const char *raw = nullptr;
    QVector<QVariant> values;
};

// Rows fetched by one statement, with the layout that decodes them.
struct RowSet {
    MessageLayout layout;
    std::vector<Row> rows;
    bool trimChar = false;
    // Where the rows' raw messages live; shared by copies of the set, never changed once
    // a message is fetched.
    std::shared_ptr<MessageStore> messages = std::make_shared<MessageStore>();

    int rowCount() const { return int(rows.size()); }
    QVariant value(int row, int column) const
    {
        const Row &r = rows[size_t(row)];
        if (!r.values.isEmpty())
            return r.values[column];
        return layout.value(r.raw, column, trimChar);
    }
    QVector<QVariant> rowValues(int row) const
    {
        QVector<QVariant> out(layout.columns.size());
        for (int c = 0; c < out.size(); ++c)
            out[c] = value(row, c);
        return out;
    }
};

} // namespace fb
