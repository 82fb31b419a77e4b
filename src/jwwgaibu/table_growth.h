// The growth rule shared by every counted table: the length is 1000 * ceil(count / 1000).
// Capacity grows geometrically underneath, so storing n elements costs O(n) overall.
#pragma once

#include <algorithm>  // std::max
#include <cstddef>    // std::size_t
#include <vector>     // the tables

namespace jwwgaibu {

// Increments count and returns the new last element, growing the table when needed.
template <class T>
T& growTable(std::vector<T>& table, int& count) {
    ++count;
    const auto needed = static_cast<std::size_t>(count);
    if (count % 1000 == 1 || table.size() < needed) {
        const std::size_t length = (needed + 999) / 1000 * 1000;
        if (table.capacity() < length) table.reserve(std::max(length, table.capacity() * 2));
        table.resize(length);
    }
    return table[needed - 1];
}

}  // namespace jwwgaibu
