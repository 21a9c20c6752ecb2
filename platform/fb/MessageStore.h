#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace fb {

// The rows of a fetch (or any messages), one after another in large blocks: one allocation
// per block instead of one per row, and nothing to free row by row when the rows go. A
// hundred thousand rows are read, kept and let go again at every reload of a view.
class MessageStore {
public:
    // Every message starts on the strictest alignment a field can need: the client
    // library reads and writes 64-bit integers, doubles and timestamps in place.
    static constexpr std::size_t Alignment = alignof(std::max_align_t);

    // Room for one message of this length, valid as long as the store.
    char *allocate(std::size_t length)
    {
        used_ = aligned(used_);
        return allocatePacked(aligned(length));
    }
    // Room for bytes read only through memcpy, right after the previous ones: packed rows
    // waste nothing on alignment.
    char *allocatePacked(std::size_t length)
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
    // Gives back the last allocate() of this length (a fetch that found no further row).
    void unallocate(std::size_t length) { used_ -= aligned(length); }

private:
    static constexpr std::size_t aligned(std::size_t length) { return (length + Alignment - 1) / Alignment * Alignment; }

    static constexpr std::size_t BlockLength = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockLength_ = 0;
    std::size_t used_ = 0;
};

} // namespace fb
