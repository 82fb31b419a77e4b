// Arbitrary bytes as what a Python script does with the exchange data: the bindings write the
// public counts, the current attributes and every field of a stored record or order-index
// entry straight into the data, with any value (a count of -1 or 2**31-1, NaN, any text),
// between the calls of a transformation (see command_sequence.h). Nothing may write outside
// a table (the sanitizers tell) or throw, and the saved answer is framed as the host reads
// it and reads back safely.
#pragma once

#include <algorithm>    // std::min
#include <climits>      // INT_MIN, INT_MAX
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <exception>    // what a call must not throw
#include <memory>       // the Escape key
#include <string>       // fault messages
#include <string_view>  // the saved bytes
#include <type_traits>  // the kinds of fields
#include <vector>       // the tables

#include "JwwGaibu.h"
#include "command_sequence.h"  // ArgumentReader, callOne
#include "entity_kinds.h"      // every kind's count and table
#include "scratch_folder.h"
#include "tovrek_record_members.h"  // every field of a record

namespace tovrek::fuzz {

// A count as a script may set it: around the table's length and the ends of int mostly.
inline int countValue(ArgumentReader& in, std::size_t length) {
    const int n = static_cast<int>(length);
    const int telling[] = {-1, 0, 1, n - 1, n, n + 1, 999, 1000, 1001, INT_MAX, INT_MIN, -1000};
    const std::uint8_t pick = in.byte();
    return pick < 0xC0 ? telling[pick % std::size(telling)] : in.integer();
}

// Sets the count chosen by the next byte: EntN, one of the fifteen entity counts, t_MemN,
// t_PLineN or IPointN.
inline void setCount(TJGdata& d, ArgumentReader& in) {
    const std::uint8_t which = in.byte() % 19;
    int chosen = 0;
    jwwgaibu::forEachKind([&](auto kind) {
        if (++chosen == which) kind.count(d) = countValue(in, kind.table(d).size());
    });
    if (which == 0) d.EntN = countValue(in, d.EntNo.size());
    if (which == 16) d.t_MemN = countValue(in, d.t_Mem.size());
    if (which == 17) d.t_PLineN = countValue(in, d.t_PLine.size());
    if (which == 18) d.IPointN = countValue(in, d.IPoints.size());
}

// Sets the k-th number or text of a record (nested records counted through); k counts down.
template <class Record>
void setField(Record& record, int& k, ArgumentReader& in) {
    tovrek::visitMembers(record, [&](std::string_view, auto& member, tovrek::FieldRole) {
        using T = std::decay_t<decltype(member)>;
        if (k < 0) return;
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int> ||
                      std::is_same_v<T, std::u16string>) {
            if (k-- != 0) return;
            if constexpr (std::is_same_v<T, double>) member = in.real();
            if constexpr (std::is_same_v<T, int>) member = in.integer();
            if constexpr (std::is_same_v<T, std::u16string>) member = in.text();
        } else {
            setField(member, k, in);
        }
    });
}

// Sets a field of a stored record, or of an order-index entry, that a script reaches: the
// bindings offer only the first count elements of a table, never beyond its length.
inline void setRecordField(TJGdata& d, ArgumentReader& in) {
    const std::uint8_t which = in.byte() % 16;
    const auto position = [&](std::size_t valid) { return in.byte() % valid; };
    const auto validPart = [](const auto& table, int count) {
        return count > 0 ? std::min(static_cast<std::size_t>(count), table.size()) : 0;
    };
    if (which == 0) {
        if (const std::size_t n = validPart(d.EntNo, d.EntN); n > 0) {
            TJwwEntNo& e = d.EntNo[position(n)];
            (in.byte() & 1 ? e.yn : e.no) = in.integer();
        }
        return;
    }
    int chosen = 0;
    jwwgaibu::forEachKind([&](auto kind) {
        if (++chosen != which) return;
        auto& table = kind.table(d);
        if (const std::size_t n = validPart(table, kind.count(d)); n > 0) {
            int k = in.byte() % 24;
            setField(table[position(n)], k, in);
        }
    });
}

// The current attributes and the other plain fields the calls read.
inline void setPlainField(TJGdata& d, ArgumentReader& in) {
    switch (in.byte() % 10) {
        case 0:
            d.CurMjs = in.integer();
            break;
        case 1:
            d.CurLGrp = in.integer();
            break;
        case 2:
            d.CurLay = in.integer();
            break;
        case 3:
            d.CurCol = in.integer();
            break;
        case 4:
            d.CurLtp = in.integer();
            break;
        case 5:
            d.CurWid = in.integer();
            break;
        case 6:
            d.aCol = in.integer();
            break;
        case 7:
            d.aSCol = in.integer();
            break;
        case 8:
            d.WidF = in.byte() & 1;
            break;
        default:
            d.MojiCode = in.byte() & 1;
            break;
    }
}

inline std::string publicFieldsFault(const std::uint8_t* data, std::size_t size) {
    const EscapeProbeRestorer restorer;
    ArgumentReader in(data, size);
    TJGdata d;
    d.MojiCode = in.byte() & 1;
    const auto escape = std::make_shared<EscapeKey>();
    MeantLines meant;  // unused: counts set from outside leave no lines to expect
    constexpr int kMostSteps = 4096;
    constexpr int kMostEntries = 200000;
    try {
        for (int steps = 0; steps < kMostSteps && d.t_MemN < kMostEntries && !in.done(); ++steps) {
            const std::uint8_t what = in.byte();
            if (what < 0x40)
                setCount(d, in);
            else if (what < 0x70)
                setRecordField(d, in);
            else if (what < 0x80)
                setPlainField(d, in);
            else
                callOne(d, in, escape, meant);
        }
    } catch (const std::exception& e) {
        return std::string("a call threw: ") + e.what();
    }
    ScratchFolder folder;
    const auto output = folder / "JWC_TEMP.TXT";
    d.SaveTempFile(output.u16string());
    const std::string saved = readBytes(output);
    std::string_view body = saved;
    if (d.MojiCode && body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    if (std::string fault = framingFault(body); !fault.empty()) return fault;
    TJGdata answer;
    answer.OpenTempFile(output.u16string());
    return {};
}

}  // namespace tovrek::fuzz
