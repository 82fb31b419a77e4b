// The entity kinds inside the library: the public table of kinds (tovrek_entity_kinds.h)
// under the library's own namespace, the step that stores a new record of a kind, and the
// keywords of the text kinds. Everything that goes through all kinds (the data model's life
// cycle, the reader and appenders, re-emission, the dump, the preview, tests and fuzz checks)
// takes them from here.
#pragma once

#include <iterator>     // std::size
#include <string_view>  // the text keywords

#include "JwwGaibu.h"
#include "table_growth.h"  // countWithinTable, growTable
#include "tovrek_entity_kinds.h"

namespace jwwgaibu {

using tovrek::AllKinds;
using tovrek::EntityKind;
using tovrek::forEachKind;
using tovrek::KindList;
using tovrek::kindName;
using tovrek::KindText;
using tovrek::withKind;
namespace kinds = tovrek::kinds;

// Stores a new zero-filled record at the end of Kind's table and returns it, after adding
// its entry to the order index through addEntNo (TJGdata::AddEntNo, private to the
// callers), naming the position the record takes. The kind's count is brought within its
// table first, as growTable brings every count: a count set to anything from outside
// never makes an entry name a record that is not there, nor a write outside a table.
using AddIndexEntry = void (TJGdata::*)(int kind, int index);
template <class Kind>
typename Kind::Record& appendRecord(TJGdata& d, AddIndexEntry addEntNo) {
    (d.*addEntNo)(Kind::code, countWithinTable(Kind::table(d), Kind::count(d)));
    typename Kind::Record& rec = growTable(Kind::table(d), Kind::count(d));
    rec = typename Kind::Record{};  // zero-filled even if the slot held something before
    return rec;
}

// ---- Text kinds ---------------------------------------------------------------------------
// The record keyword of each text kind TJwwEntText::no 0..9, as read and as written.
inline constexpr std::u16string_view kTextKeywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                        u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int kTextKinds = static_cast<int>(std::size(kTextKeywords));

// The keyword of a text kind; empty for a number no text kind has.
constexpr std::u16string_view textKeyword(int no) {
    return no >= 0 && no < kTextKinds ? kTextKeywords[no] : std::u16string_view();
}

}  // namespace jwwgaibu
