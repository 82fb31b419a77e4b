// The growth rule shared by every counted table: the length is 1000 * ceil(count / 1000).
// Capacity grows geometrically underneath, so storing n elements costs O(n) overall.
#pragma once

#include <algorithm>  // std::max
#include <climits>    // INT_MAX
#include <cstddef>    // std::size_t
#include <stdexcept>  // std::length_error for a count that cannot grow
#include <vector>     // the tables

#include "platform/file_system.h"  // prepareForWriting

namespace jwwgaibu {

// The counts are public fields a caller may set to anything: a count below 0 is taken as 0,
// one beyond the table's length as that length, so that only positions that exist are ever
// taken for data. Returns the count, now 0 <= count <= table.size().
template <class T>
int& countWithinTable(const std::vector<T>& table, int& count) {
    if (count < 0) {
        count = 0;
    } else if (static_cast<std::size_t>(count) > table.size()) {
        count = static_cast<int>(table.size());  // smaller than count, so it fits an int
    }
    return count;
}

// Increments count and returns the new last element, growing the table when needed. The
// count is first brought within the table; a table of INT_MAX elements cannot grow further.
template <class T>
T& growTable(std::vector<T>& table, int& count) {
    if (countWithinTable(table, count) == INT_MAX) throw std::length_error("table is full");
    ++count;
    const auto needed = static_cast<std::size_t>(count);
    if (count % 1000 == 1 || table.size() < needed) {
        const std::size_t length = (needed + 999) / 1000 * 1000;
        if (table.capacity() < length) table.reserve(std::max(length, table.capacity() * 2));
        // A step that grows the table is about to be zeroed: its fresh pages at once, not one
        // fault each.
        if (length > table.size())
            platform::prepareForWriting(table.data() + table.size(),
                                        (length - table.size()) * sizeof(T));
        table.resize(length);
    }
    return table[needed - 1];
}

}  // namespace jwwgaibu
