#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace fb {

// The packed rows of a fetch, one after another in large blocks: one allocation per block
// instead of one per row, nothing wasted between rows, and nothing to free row by row when
// the rows go. A hundred thousand rows are read, kept and let go again at every reload of
// a view. The bytes are read through memcpy only, so a row may start anywhere.
class MessageStore {
public:
    // Room for length bytes right after the previous ones, valid as long as the store.
    char *allocate(std::size_t length)
    {
        if (blocks_.empty() || used_ + length > blockLength_) {
            blockLength_ = std::max(length, BlockLength);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockLength_));
            used_ = 0;
        }
        char *room = blocks_.back().get() + used_;
        used_ += length;
        return room;
    }

private:
    static constexpr std::size_t BlockLength = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockLength_ = 0;
    std::size_t used_ = 0;
};

} // namespace fb
