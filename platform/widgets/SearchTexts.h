#pragma once

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QString>
#include <vector>

namespace widgets {

// The case-folded search texts of a grid's rows in one UTF-8 buffer, row after row, with
// where each row's text starts: about the rows' own size in all, instead of a string of
// its own per row (twice the bytes in UTF-16, and a heap block with its header). A search
// runs over the buffer once; UTF-8 never matches a character's bytes inside another's, so
// a match of the needle's bytes is a match of its characters.
class SearchTexts {
public:
    int size() const { return int(starts_.size()) - 1; }
    void clear();
    void reserve(int rows) { starts_.reserve(size_t(rows) + 1); }

    void append(const QString &folded);
    void insert(int row, const QString &folded);
    void replace(int row, const QString &folded);
    void remove(int row);

    // Adds to rows, in row order, every row whose text contains the matcher's pattern.
    void findAll(const QByteArrayMatcher &matcher, std::vector<int> &rows) const;

private:
    qsizetype start(int row) const { return qsizetype(starts_[size_t(row)]); }
    void shiftFrom(int row, qsizetype by);

    QByteArray bytes_;
    // The start of each row's text and, last, the end of the buffer.
    std::vector<quint32> starts_{0};
};

} // namespace widgets
