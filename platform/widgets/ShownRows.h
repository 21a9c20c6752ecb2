#pragma once

namespace widgets {

// The rows of a dataset that a control shows, in order: a grid's search hides the rows
// without the search text, and the navigator and the row actions keep to the rows left.
class ShownRows {
public:
    virtual ~ShownRows() = default;
    virtual int shownCount() const = 0;
    virtual int dataSetRow(int shownIndex) const = 0; // -1 when out of range
    virtual int modelRow(int dataSetRow) const = 0;   // -1 when hidden or out of range
};

} // namespace widgets
