#pragma once

#include "SearchTexts.h"

#include <QByteArrayMatcher>
#include <QString>
#include <functional>
#include <vector>

namespace widgets {

// The search filter of a table model: the numbers of the rows whose text contains the
// search text, case-insensitive. Each row's searchable text is decoded once and kept
// (case-folded) until the data changes, so a keystroke costs one substring test per row.
// The texts may be prepared ahead, a slice at a time (prepare()), so that the first
// keystroke does not pay for decoding every row; a search finishes what is not yet
// prepared.
class RowFilter {
public:
    using RowText = std::function<QString(int row)>;

    // Columns of a row's text are joined with this character, which nobody types.
    static constexpr QChar columnSeparator{0x1F};

    bool isActive() const { return !needle_.isEmpty(); }
    const QString &text() const { return text_; }

    // Applies a new search text to rowCount rows. rowText is asked only for rows whose
    // text is not cached yet.
    void setText(const QString &text, int rowCount, const RowText &rowText);
    // Runs the current search again from fresh data (after a reload).
    void reapply(int rowCount, const RowText &rowText);
    // Decodes the texts of at most maxRows more rows ahead of any search; returns true
    // once every row's text is ready.
    bool prepare(int rowCount, const RowText &rowText, int maxRows);
    bool isPrepared(int rowCount) const { return cacheValid_ && cacheRows_ == rowCount && cache_.size() == rowCount; }

    int count() const { return int(matches_.size()); }
    int sourceRow(int index) const { return matches_[size_t(index)]; }
    int indexOf(int sourceRow) const; // -1 when the row is filtered out
    int countBefore(int sourceRow) const; // matching rows above sourceRow

    // Keeping the cache and the matches in step with the dataset. An inserted row is
    // always shown (it is being typed in); a changed row keeps its place until the
    // next search.
    void invalidate()
    {
        cache_.clear();
        cacheValid_ = false;
    }
    void rowChanged(int row, const RowText &rowText);
    void rowInserted(int row, const RowText &rowText);
    void rowRemoved(int row);

private:
    void fillCache(int rowCount, const RowText &rowText, int maxRows);
    void match();

    QString text_;
    QString needle_; // case-folded text_
    QByteArrayMatcher matcher_; // needle_ in UTF-8
    // The texts of the first rows, in row order; with cacheValid_ they belong to the data
    // as it is, which has cacheRows_ rows (cache_ may hold fewer: the rest is not decoded yet).
    SearchTexts cache_;
    bool cacheValid_ = false;
    int cacheRows_ = 0;
    std::vector<int> matches_;
};

} // namespace widgets
