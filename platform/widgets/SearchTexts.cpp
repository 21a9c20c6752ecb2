/*
 * Maintains the packed UTF-8 buffer and its start offsets. Each edit changes the bytes and then
 * shifts every later offset by the byte difference, which keeps starts_ ascending with the buffer
 * size as its last entry. findAll maps each hit of the matcher back to its row.
 */
#include "SearchTexts.h"

namespace widgets {

void SearchTexts::clear()
{
    bytes_ = QByteArray();
    // The single entry, the end offset 0, makes size() zero.
    starts_.assign(1, 0);
}

void SearchTexts::append(const QString &folded)
{
    bytes_.append(folded.toUtf8());
    starts_.push_back(quint32(bytes_.size()));
}

void SearchTexts::shiftFrom(int row, qsizetype by)
{
    for (auto it = starts_.begin() + row; it != starts_.end(); ++it)
        *it = quint32(qsizetype(*it) + by);
}

void SearchTexts::insert(int row, const QString &folded)
{
    const QByteArray text = folded.toUtf8();
    bytes_.insert(start(row), text);
    // The new entry first equals the old start; shifting from row+1 then turns it into the new
    // row's end and moves every later offset by the inserted length.
    starts_.insert(starts_.begin() + row + 1, quint32(start(row)));
    shiftFrom(row + 1, text.size());
}

void SearchTexts::replace(int row, const QString &folded)
{
    const QByteArray text = folded.toUtf8();
    const qsizetype old = start(row + 1) - start(row);
    bytes_.replace(start(row), old, text);
    shiftFrom(row + 1, text.size() - old);
}

void SearchTexts::remove(int row)
{
    const qsizetype old = start(row + 1) - start(row);
    bytes_.remove(start(row), old);
    starts_.erase(starts_.begin() + row + 1);
    shiftFrom(row + 1, -old);
}

void SearchTexts::findAll(const QByteArrayMatcher &matcher, std::vector<int> &rows) const
{
    const qsizetype length = matcher.pattern().size();
    const QByteArrayView all(bytes_);
    int row = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = matcher.indexIn(all, from);
        if (at < 0)
            return;
        // Hits come in increasing order, so row only ever moves forward.
        while (start(row + 1) <= at)
            ++row;
        if (at + length <= start(row + 1)) {
            rows.push_back(row);
            from = start(row + 1); // one match is enough: on to the next row
        } else {
            // A hit crossing a row boundary is skipped and the scan resumes one byte on: rows "ab"
            // and "cd" with the needle "bc" match nowhere.
            from = at + 1; // the match ran into the next row's text
        }
    }
}

} // namespace widgets
