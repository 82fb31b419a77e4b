// serve_columns.h - a table of records as columns of bytes: each field's values of every
// entry in a row, little-endian, so that a client takes a whole table without parsing a
// number at a time (the "columns" form of tovrek-cli serve, docs/serve-format.md).
//
//   'i' int     4 bytes each, two's complement
//   'd' double  8 bytes each, IEEE 754
//   '?' bool    1 byte each, 0 or 1
//   's' text    4 bytes each: the length in bytes of its UTF-8; then those texts, in order
//
// The columns follow the record's fields in declared order, a nested record's fields in its
// place.
#pragma once

#include <bit>          // std::bit_cast
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint32_t, std::uint64_t
#include <limits>       // the longest text
#include <span>         // the entries
#include <stdexcept>    // std::length_error
#include <string>       // the block and its type letters
#include <type_traits>  // member types
#include <utility>      // std::declval

#include "tovrek_record_members.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace columns_detail {

// Calls f(leaf) for every field of Record that is no record, in declared order, nested
// records' fields in their place; leaf(top) is that field of a Top whose part project gives.
template <class Top, class Record, class Project, class F>
void forEachLeaf(Project project, F& f) {
    forEachMember<Record>([&](auto member) {
        const auto leaf = [ project, pointer = member.member ](const Top& top) -> const auto& {
            return project(top).*pointer;
        };
        using Member = std::remove_cvref_t<decltype(std::declval<const Record&>().*member.member)>;
        if constexpr (kIsRecord<Member>)
            forEachLeaf<Top, Member>(leaf, f);
        else
            f(leaf);
    });
}

template <class Top, class F>
void forEachLeaf(F&& f) {
    forEachLeaf<Top, Top>([](const Top& top) -> const Top& { return top; }, f);
}

template <class Value>
constexpr char typeLetter() {
    if constexpr (std::is_same_v<Value, int>) return 'i';
    if constexpr (std::is_same_v<Value, double>) return 'd';
    if constexpr (std::is_same_v<Value, bool>) return '?';
    if constexpr (std::is_same_v<Value, std::u16string>) return 's';
}

template <class Bits>
void putLittleEndian(char* out, Bits bits) {
    for (std::size_t k = 0; k < sizeof(Bits); ++k)
        out[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
}

}  // namespace columns_detail

// The type letters of Record's columns, one a column.
template <class Record>
std::string columnTypes() {
    std::string letters;
    columns_detail::forEachLeaf<Record>([&](auto leaf) {
        using Value = std::remove_cvref_t<decltype(leaf(std::declval<const Record&>()))>;
        letters += columns_detail::typeLetter<Value>();
    });
    return letters;
}

// Appends the columns of the entries to block. A text longer than 4 GiB of UTF-8 throws
// std::length_error.
template <class Record>
void appendColumns(std::span<const Record> entries, std::string& block) {
    using columns_detail::putLittleEndian;
    const std::size_t n = entries.size();
    columns_detail::forEachLeaf<Record>([&](auto leaf) {
        using Value = std::remove_cvref_t<decltype(leaf(std::declval<const Record&>()))>;
        const std::size_t at = block.size();
        if constexpr (std::is_same_v<Value, std::u16string>) {
            block.resize(at + 4 * n);
            for (std::size_t i = 0; i < n; ++i) {
                const std::string text = tovrek::utf16ToUtf8(leaf(entries[i]));
                if (text.size() > std::numeric_limits<std::uint32_t>::max())
                    throw std::length_error("a text too long for a column");
                putLittleEndian(block.data() + at + 4 * i, static_cast<std::uint32_t>(text.size()));
                block += text;
            }
        } else {
            block.resize(at + sizeof(Value) * n);
            char* out = block.data() + at;
            for (std::size_t i = 0; i < n; ++i, out += sizeof(Value)) {
                const Value value = leaf(entries[i]);
                if constexpr (std::is_same_v<Value, bool>)
                    *out = value ? 1 : 0;
                else if constexpr (std::is_same_v<Value, int>)
                    putLittleEndian(out, static_cast<std::uint32_t>(value));
                else
                    putLittleEndian(out, std::bit_cast<std::uint64_t>(value));
            }
        }
    });
}

}  // namespace tovrek::cli
