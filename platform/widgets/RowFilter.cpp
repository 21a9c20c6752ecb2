/*
 * Keeps a lazily filled cache of case-folded row texts and a sorted list of matching row numbers.
 * setText fills the cache for every row and then matches in one pass, while the row* methods patch
 * both in place, so edits need no rescan. The cache belongs to one row count: a different count,
 * or invalidate(), empties it on the next fill.
 */
#include "RowFilter.h"

#include <algorithm>

namespace widgets {

void RowFilter::setText(const QString &text, int rowCount, const RowText &rowText)
{
    text_ = text;
    needle_ = text.toCaseFolded();
    matcher_.setPattern(needle_.toUtf8());
    matches_.clear();
    if (!isActive())
        return;
    // Passing rowCount as maxRows decodes every row still missing, since a search needs all texts.
    fillCache(rowCount, rowText, rowCount);
    match();
}

void RowFilter::reapply(int rowCount, const RowText &rowText)
{
    invalidate();
    setText(text_, rowCount, rowText);
}

bool RowFilter::prepare(int rowCount, const RowText &rowText, int maxRows)
{
    fillCache(rowCount, rowText, maxRows);
    return cache_.size() == rowCount;
}

void RowFilter::fillCache(int rowCount, const RowText &rowText, int maxRows)
{
    if (!cacheValid_ || cacheRows_ != rowCount) {
        cache_.clear();
        cacheValid_ = true;
        cacheRows_ = rowCount;
    }
    // With 1000 rows, 300 cached and maxRows 200, rows 300 to 499 are decoded; a negative maxRows
    // decodes none.
    const int end = std::min(rowCount, cache_.size() + std::max(0, maxRows));
    cache_.reserve(rowCount);
    for (int row = cache_.size(); row < end; ++row)
        cache_.append(rowText(row).toCaseFolded());
}

void RowFilter::match()
{
    cache_.findAll(matcher_, matches_);
}

int RowFilter::indexOf(int sourceRow) const
{
    const auto it = std::lower_bound(matches_.begin(), matches_.end(), sourceRow);
    return it != matches_.end() && *it == sourceRow ? int(it - matches_.begin()) : -1;
}

int RowFilter::countBefore(int sourceRow) const
{
    return int(std::lower_bound(matches_.begin(), matches_.end(), sourceRow) - matches_.begin());
}

void RowFilter::rowChanged(int row, const RowText &rowText)
{
    // A row past the prepared ones is decoded, as it is then, when its turn comes.
    if (cacheValid_ && row >= 0 && row < cache_.size())
        cache_.replace(row, rowText(row).toCaseFolded());
}

void RowFilter::rowInserted(int row, const RowText &rowText)
{
    if (cacheValid_ && row >= 0 && row <= cacheRows_) {
        if (row <= cache_.size())
            cache_.insert(row, rowText(row).toCaseFolded());
        ++cacheRows_;
    } else {
        invalidate();
    }
    if (!isActive())
        return;
    // Matches at or after row move down by one, and the new row is added whether or not it
    // contains the needle: matches {2,5} with an insert at 3 become {2,3,6}.
    const auto at = std::lower_bound(matches_.begin(), matches_.end(), row);
    for (auto it = at; it != matches_.end(); ++it)
        ++*it;
    matches_.insert(at, row);
}

void RowFilter::rowRemoved(int row)
{
    if (cacheValid_ && row >= 0 && row < cacheRows_) {
        if (row < cache_.size())
            cache_.remove(row);
        --cacheRows_;
    } else {
        invalidate();
    }
    // A removed match is erased and the later matches move up: {2,5,7} without row 5 becomes
    // {2,6}.
    const auto at = std::lower_bound(matches_.begin(), matches_.end(), row);
    auto from = at;
    if (from != matches_.end() && *from == row)
        from = matches_.erase(from);
    for (auto it = from; it != matches_.end(); ++it)
        --*it;
}

} // namespace widgets
