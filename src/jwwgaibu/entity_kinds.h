// The entity kinds inside the library: the public table of kinds and the text kinds'
// keywords (tovrek_entity_kinds.h) under the library's own namespace, and the step that
// stores a new record of a kind, for the data model's life cycle, the reader, the appenders
// and re-emission.
#pragma once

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

// The text kinds' keywords.
using tovrek::kTextKeywords;
using tovrek::kTextKinds;
using tovrek::textKeyword;

}  // namespace jwwgaibu
