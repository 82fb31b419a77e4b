// edit_distance.h - how far a mistyped name is from a known one, for "did you mean".
#pragma once

#include <algorithm>    // std::min
#include <cstddef>      // std::size_t
#include <numeric>      // std::iota
#include <string_view>  // the names
#include <vector>       // one row of the table

namespace tovrek::cli {

// Edits (insertions, deletions, substitutions) that turn a into b.
inline std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace tovrek::cli
