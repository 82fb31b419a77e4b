// Room made ahead in the entity tables for a file about to be read, so that they are not
// copied into fresh memory again and again as they grow.
#pragma once

#include <array>
#include <cstddef>  // std::size_t
#include <string_view>

#include "JwwGaibu.h"  // JwwKind

namespace jwwgaibu {

// The records of each kind (indexed by kind code; 0 counts the other lines) the reader
// will most likely store from bytes, told from each line's first word and, where the
// kind depends on it, its number of words.
using RecordCounts = std::array<std::size_t, tovrek::JwwKind::Last + 1>;
RecordCounts countRecordsAhead(std::string_view bytes);

// Reserves capacity in the entity tables and the order index for the records bytes (an
// exchange file in an encoding that keeps ASCII as it is) will store, from one pass over
// the line ends and the first word of each line. Only capacity changes: sizes and counts
// stay as they are. The room made is at most eight times the file's size (more than that
// is not made at all); running out of memory here only leaves the tables to grow.
void reserveForReading(TJGdata& d, std::string_view bytes);

}  // namespace jwwgaibu
