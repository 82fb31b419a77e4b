// Arbitrary text straight into the record reader, line by line, then everything re-emitted:
// the exchange data must keep its invariants (order index and tables agree, tables grow in
// chunks of 1000) and every queued command must be one line. No file is involved, so this
// target runs many times faster than the exchange file target and reaches deeper.
#pragma once

#include <array>        // counts per kind
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // fault messages, the text
#include <string_view>  // lines
#include <vector>       // tables

#include "JwwGaibu.h"
#include "entity_kinds.h"        // every kind's table
#include "platform/text_file.h"  // forEachLine, the reader's own line splitting
#include "test_access.h"         // ReadTempLine

namespace tovrek::fuzz {

// The bytes as UTF-16 code units: each byte is one unit, except that a byte from F8 on
// takes the next two bytes as any code unit (surrogates included). Keywords stay plain
// bytes, so the dictionary works.
inline std::u16string unitsOf(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] >= 0xF8 && i + 2 < size) {
            text += static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
            i += 2;
        } else {
            text += static_cast<char16_t>(data[i]);
        }
    }
    return text;
}

template <class T>
std::string tableFault(std::string_view name, const std::vector<T>& table, int count) {
    if (count < 0 || table.size() < static_cast<std::size_t>(count))
        return std::string(name) + ": the count exceeds the table";
    if (table.size() % 1000 != 0) return std::string(name) + ": not grown in chunks of 1000";
    return {};
}

// With linesOnly, also that no queued command holds CR, LF or NUL: true of everything made
// from what the reader took, whose lines are already split. Texts a caller passes go out as
// given and the writer leaves those characters out.
inline std::string invariantFault(const TJGdata& d, bool linesOnly) {
    for (std::string fault :
         {tableFault("EntNo", d.EntNo, d.EntN), tableFault("t_Mem", d.t_Mem, d.t_MemN)}) {
        if (!fault.empty()) return fault;
    }
    std::array<int, tovrek::JwwKind::Last + 1> counts{};  // by kind code
    std::string tableFaults;
    jwwgaibu::forEachKind([&](auto kind) {
        counts[kind.code] = kind.count(d);
        if (tableFaults.empty())
            tableFaults = tableFault(kind.tableName, kind.table(d), kind.count(d));
    });
    if (!tableFaults.empty()) return tableFaults;
    // The order index names every stored entity once, in the order of its table.
    std::array<int, tovrek::JwwKind::Last + 1> seen{};
    for (int i = 0; i < d.EntN; ++i) {
        const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
        if (e.yn < tovrek::JwwKind::First || e.yn > tovrek::JwwKind::Last)
            return "EntNo holds kind " + std::to_string(e.yn);
        if (e.no != seen[static_cast<std::size_t>(e.yn)]++)
            return "EntNo is out of its table's order at " + std::to_string(i);
    }
    if (seen != counts) return "EntNo and the table counts disagree";
    if (d.IPoints.size() != 100 || d.LGrpStat.size() != 16 || d.LGrpName.size() != 16 ||
        d.LayStat.size() != 256 || d.LayName.size() != 256)
        return "a fixed table changed its length";
    for (int j = 0; linesOnly && j < d.t_MemN; ++j) {
        const std::u16string& entry = d.t_Mem[static_cast<std::size_t>(j)];
        if (entry.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos)
            return "a queued command holds a line end or NUL";
    }
    return {};
}

inline std::string readerInvariantFault(const std::uint8_t* data, std::size_t size) {
    std::u16string text = unitsOf(data, size);
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    TJGdata d;
    jwwgaibu::platform::forEachLine(
        text, [&](std::u16string_view line) { TJGdataTestAccess::ReadTempLine(d, line); });
    if (std::string fault = invariantFault(d, true); !fault.empty())
        return "after reading: " + fault;
    switch (size % 4) {
        case 0:
            d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            break;
        case 1:
            d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            break;
        case 2:
            d.S_EntAllp(3, 15, 10, 2, 5, 7, 8, 0xFFFFFF);
            break;
        default:
            d.S_EntAll(16, -7, 1000, 99, 2147483647, -2, 9, -1);
            break;
    }
    if (std::string fault = invariantFault(d, true); !fault.empty())
        return "after re-emission: " + fault;
    return {};
}

}  // namespace tovrek::fuzz
