// No stored entity holds a number that is not finite: the appenders refuse NaN and the
// infinities, the reader never makes one, and an answer's moves refuse sums beyond a double.
#pragma once

#include <algorithm>    // std::min
#include <cmath>        // std::isfinite
#include <cstddef>      // std::size_t
#include <string>       // messages
#include <string_view>  // member names
#include <type_traits>  // the kinds of fields

#include "JwwGaibu.h"
#include "entity_kinds.h"           // every kind's table
#include "tovrek_record_members.h"  // every field of a record

namespace tovrek::fuzz {

// Calls fn(name) for every number of the record, nested records too, that is not finite.
template <class Record, class Fn>
void forEachNonFinite(const Record& record, Fn&& fn) {
    tovrek::visitMembers(record, [&](std::string_view name, const auto& member, tovrek::FieldRole) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, double>) {
            if (!std::isfinite(member)) fn(name);
        } else if constexpr (!std::is_same_v<T, int> && !std::is_same_v<T, std::u16string>) {
            forEachNonFinite(member, fn);
        }
    });
}

// Where a stored entity holds a number that is not finite, or empty.
inline std::string nonFiniteFault(const TJGdata& d) {
    std::string fault;
    jwwgaibu::forEachKind([&](auto kind) {
        const auto& records = decltype(kind)::table(d);
        const int n = std::min(kind.count(d), static_cast<int>(records.size()));
        for (int i = 0; i < n && fault.empty(); ++i)
            forEachNonFinite(records[static_cast<std::size_t>(i)], [&](std::string_view name) {
                if (fault.empty())
                    fault = std::string(decltype(kind)::tableName) + "[" + std::to_string(i) +
                            "]." + std::string(name) + " is not finite";
            });
    });
    return fault;
}

}  // namespace tovrek::fuzz
