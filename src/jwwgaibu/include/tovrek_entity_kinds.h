// tovrek_entity_kinds.h - the entity kinds of the exchange data, each described once: its
// code (JwwKind), the name users see, the table and count that hold its records, and the
// record type; and the record keywords of the ten text kinds. A transformation goes through
// every kind with it instead of listing the fifteen tables itself; with
// tovrek_record_members.h it reaches every field of each record.
//
//     tovrek::forEachKind([&](auto kind) {
//         using Kind = decltype(kind);  // Kind::code, Kind::name, Kind::Record
//         auto& table = Kind::table(jg);  // a caller may have set the count past its end
//         for (int i = 0; i < Kind::count(jg) && i < int(table.size()); ++i) move(table[i]);
//     });
#pragma once

#include <algorithm>    // std::copy_n for the names
#include <cstddef>      // std::size_t
#include <iterator>     // std::size of the text keywords
#include <string_view>  // names
#include <type_traits>  // std::remove_cvref_t
#include <utility>      // std::declval
#include <vector>       // the tables

#include "JwwGaibu.h"

namespace tovrek {

// A name given as a template argument.
template <std::size_t N>
struct KindText {
    char text[N]{};
    constexpr KindText(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <int Code, KindText Name, KindText TableName, auto Table, auto Count>
struct EntityKind {
    using Record =
        typename std::remove_cvref_t<decltype(std::declval<TJGdata&>().*Table)>::value_type;

    static constexpr int code = Code;
    static constexpr std::string_view name = Name.view();            // as users see it
    static constexpr std::string_view tableName = TableName.view();  // the field's name

    static std::vector<Record>& table(TJGdata& d) { return d.*Table; }
    static const std::vector<Record>& table(const TJGdata& d) { return d.*Table; }
    static int& count(TJGdata& d) { return d.*Count; }
    static int count(const TJGdata& d) { return d.*Count; }

    // The stored record at position no, or null when no names none: outside the count, or
    // past the table when a caller left the count larger than the table.
    static const Record* recordAt(const TJGdata& d, int no) {
        const std::vector<Record>& t = table(d);
        if (no < 0 || no >= count(d) || static_cast<std::size_t>(no) >= t.size()) return nullptr;
        return &t[static_cast<std::size_t>(no)];
    }
};

namespace kinds {
// clang-format off
using Line               = EntityKind<JwwKind::Line, "line", "EntLine", &TJGdata::EntLine, &TJGdata::EntLineN>;
using Circle             = EntityKind<JwwKind::Circle, "circle", "EntCirc", &TJGdata::EntCirc, &TJGdata::EntCircN>;
using Arc                = EntityKind<JwwKind::Arc, "arc", "EntArc", &TJGdata::EntArc, &TJGdata::EntArcN>;
using Text               = EntityKind<JwwKind::Text, "text", "EntText", &TJGdata::EntText, &TJGdata::EntTextN>;
using Point              = EntityKind<JwwKind::Point, "point", "EntPnt", &TJGdata::EntPnt, &TJGdata::EntPntN>;
using Marker             = EntityKind<JwwKind::Marker, "marker", "EntMark", &TJGdata::EntMark, &TJGdata::EntMarkN>;
using Dimension          = EntityKind<JwwKind::Dimension, "dimension", "EntDim", &TJGdata::EntDim, &TJGdata::EntDimN>;
using Block              = EntityKind<JwwKind::Block, "block", "EntBlk", &TJGdata::EntBlk, &TJGdata::EntBlkN>;
using LinearSolid        = EntityKind<JwwKind::LinearSolid, "linearSolid", "EntSld2", &TJGdata::EntSld2, &TJGdata::EntSld2N>;
using TriangleSolid      = EntityKind<JwwKind::TriangleSolid, "triangleSolid", "EntSld3", &TJGdata::EntSld3, &TJGdata::EntSld3N>;
using QuadrangleSolid    = EntityKind<JwwKind::QuadrangleSolid, "quadrangleSolid", "EntSld4", &TJGdata::EntSld4, &TJGdata::EntSld4N>;
using CircleSolid        = EntityKind<JwwKind::CircleSolid, "circleSolid", "EntSldC", &TJGdata::EntSldC, &TJGdata::EntSldCN>;
using CircumferenceSolid = EntityKind<JwwKind::CircumferenceSolid, "circumferenceSolid", "EntSldE", &TJGdata::EntSldE, &TJGdata::EntSldEN>;
using RingSolid1         = EntityKind<JwwKind::RingSolid1, "ringSolid1", "EntSldO", &TJGdata::EntSldO, &TJGdata::EntSldON>;
using RingSolid2         = EntityKind<JwwKind::RingSolid2, "ringSolid2", "EntSldG", &TJGdata::EntSldG, &TJGdata::EntSldGN>;
// clang-format on
}  // namespace kinds

template <class... Kinds>
struct KindList {};

// Every kind, in code order.
using AllKinds = KindList<kinds::Line, kinds::Circle, kinds::Arc, kinds::Text, kinds::Point,
                          kinds::Marker, kinds::Dimension, kinds::Block, kinds::LinearSolid,
                          kinds::TriangleSolid, kinds::QuadrangleSolid, kinds::CircleSolid,
                          kinds::CircumferenceSolid, kinds::RingSolid1, kinds::RingSolid2>;

// Calls f(Kind{}) for every kind in code order.
template <class F>
constexpr void forEachKind(F&& f) {
    [&]<class... Kinds>(KindList<Kinds...>) { (f(Kinds{}), ...); }(AllKinds{});
}

// Calls f(Kind{}) for the kind with this code; false when no kind has it.
template <class F>
constexpr bool withKind(int code, F&& f) {
    bool found = false;
    forEachKind([&](auto kind) {
        if (decltype(kind)::code != code) return;
        found = true;
        f(kind);
    });
    return found;
}

// The name users see for a kind code; empty for a code no kind has.
constexpr std::string_view kindName(int code) {
    std::string_view name;
    withKind(code, [&](auto kind) { name = decltype(kind)::name; });
    return name;
}

// The codes run from First to Last in list order, so a code is also a position.
static_assert([] {
    int expected = JwwKind::First;
    bool inOrder = true;
    forEachKind([&](auto kind) { inOrder = inOrder && decltype(kind)::code == expected++; });
    return inOrder && expected == JwwKind::Last + 1;
}());

// ---- Text kinds ---------------------------------------------------------------------------
// The record keyword of each text kind TJwwEntText::no 0..9, as read and as written.
inline constexpr std::u16string_view kTextKeywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                        u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int kTextKinds = static_cast<int>(std::size(kTextKeywords));

// The keyword of a text kind; empty for a number no text kind has.
constexpr std::u16string_view textKeyword(int no) {
    return no >= 0 && no < kTextKinds ? kTextKeywords[no] : std::u16string_view();
}

}  // namespace tovrek
