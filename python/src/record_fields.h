// Every record type declared once as the list of its fields (name and member, in declared
// order). The Python classes, their constructors, repr, comparison and copies are all made
// from these lists.
#pragma once

#include <tuple>        // the field lists
#include <type_traits>  // std::false_type for records without a list

#include "JwwGaibu.h"

namespace tovrek::python {

// Pairs a field's name with its pointer to member. Since Member is part of the type, fields of
// different types cannot share an array; the lists are tuples and are walked with generic lambdas.
template <class Record, class Member>
struct Field {
    const char* name;
    // Tied to no particular object: record.*member reads or writes this field in whichever record
    // is given.
    Member Record::*member;
};

// The specialisation for a type must be seen before RecordFields is first used with it, so new
// records belong in the list below, ahead of the templates that use them.
template <class T>
struct RecordFields : std::false_type {};  // not a record: a plain value

// Lets generic code choose at compile time between descending into a member and treating it as a
// value.
template <class T>
inline constexpr bool kIsRecord = RecordFields<T>::value;

// TOVREK_FIELD(TJwwEntNo, yn) gives Field<TJwwEntNo, decltype(TJwwEntNo::yn)>{"yn",
// &TJwwEntNo::yn}, so name and member cannot drift apart.
#define TOVREK_FIELD(R, f)     \
    Field<R, decltype(R::f)> { \
#f, &R::f              \
    }
// Variadic because the list of fields is separated by commas. The tuple's type is deduced from the
// fields, so a list can be extended without writing any type.
#define TOVREK_RECORD(R, ...)                                              \
    template <>                                                            \
    struct RecordFields<R> : std::true_type {                              \
        static constexpr const char* name = #R;                            \
        static constexpr auto fields() { return std::tuple{__VA_ARGS__}; } \
    }

// Used as att in the entity records. Because it has its own list, a comparison of two entities
// goes into its fields as well.
TOVREK_RECORD(TJwwEntAttr, TOVREK_FIELD(TJwwEntAttr, IPNo), TOVREK_FIELD(TJwwEntAttr, LGrp),
              TOVREK_FIELD(TJwwEntAttr, Lay), TOVREK_FIELD(TJwwEntAttr, Col),
              TOVREK_FIELD(TJwwEntAttr, Ltp), TOVREK_FIELD(TJwwEntAttr, Wid),
              TOVREK_FIELD(TJwwEntAttr, Attr));
// entityAt resolves such an entry: yn selects the kind and no the record in that kind's table.
TOVREK_RECORD(TJwwEntNo, TOVREK_FIELD(TJwwEntNo, yn), TOVREK_FIELD(TJwwEntNo, no));
TOVREK_RECORD(TJwwIndPoint, TOVREK_FIELD(TJwwIndPoint, flg), TOVREK_FIELD(TJwwIndPoint, x),
              TOVREK_FIELD(TJwwIndPoint, y), TOVREK_FIELD(TJwwIndPoint, sta));
TOVREK_RECORD(TJwwEntLine, TOVREK_FIELD(TJwwEntLine, att), TOVREK_FIELD(TJwwEntLine, CrvNo),
              TOVREK_FIELD(TJwwEntLine, x1), TOVREK_FIELD(TJwwEntLine, y1),
              TOVREK_FIELD(TJwwEntLine, x2), TOVREK_FIELD(TJwwEntLine, y2));
TOVREK_RECORD(TJwwEntCircle, TOVREK_FIELD(TJwwEntCircle, att), TOVREK_FIELD(TJwwEntCircle, cx),
              TOVREK_FIELD(TJwwEntCircle, cy), TOVREK_FIELD(TJwwEntCircle, cr));
TOVREK_RECORD(TJwwEntArc, TOVREK_FIELD(TJwwEntArc, att), TOVREK_FIELD(TJwwEntArc, cx),
              TOVREK_FIELD(TJwwEntArc, cy), TOVREK_FIELD(TJwwEntArc, cr),
              TOVREK_FIELD(TJwwEntArc, sa), TOVREK_FIELD(TJwwEntArc, ea),
              TOVREK_FIELD(TJwwEntArc, he), TOVREK_FIELD(TJwwEntArc, ka));
TOVREK_RECORD(TJwwEntText, TOVREK_FIELD(TJwwEntText, att), TOVREK_FIELD(TJwwEntText, no),
              TOVREK_FIELD(TJwwEntText, cc), TOVREK_FIELD(TJwwEntText, cn),
              TOVREK_FIELD(TJwwEntText, mw), TOVREK_FIELD(TJwwEntText, mh),
              TOVREK_FIELD(TJwwEntText, md), TOVREK_FIELD(TJwwEntText, x1),
              TOVREK_FIELD(TJwwEntText, y1), TOVREK_FIELD(TJwwEntText, x2),
              TOVREK_FIELD(TJwwEntText, y2), TOVREK_FIELD(TJwwEntText, fo),
              TOVREK_FIELD(TJwwEntText, st));
TOVREK_RECORD(TJwwEntPnt, TOVREK_FIELD(TJwwEntPnt, att), TOVREK_FIELD(TJwwEntPnt, px),
              TOVREK_FIELD(TJwwEntPnt, py));
TOVREK_RECORD(TJwwEntMark, TOVREK_FIELD(TJwwEntMark, att), TOVREK_FIELD(TJwwEntMark, px),
              TOVREK_FIELD(TJwwEntMark, py), TOVREK_FIELD(TJwwEntMark, bai),
              TOVREK_FIELD(TJwwEntMark, ang), TOVREK_FIELD(TJwwEntMark, cod));
// lin and txt are structures with coordinates of their own, seen from Python as columns such as
// lin.x1.
TOVREK_RECORD(TJwwEntDim, TOVREK_FIELD(TJwwEntDim, att), TOVREK_FIELD(TJwwEntDim, lin),
              TOVREK_FIELD(TJwwEntDim, txt));
TOVREK_RECORD(TJwwEntBlk, TOVREK_FIELD(TJwwEntBlk, att), TOVREK_FIELD(TJwwEntBlk, px),
              TOVREK_FIELD(TJwwEntBlk, py), TOVREK_FIELD(TJwwEntBlk, nam));
TOVREK_RECORD(TJwwEntSld2, TOVREK_FIELD(TJwwEntSld2, att), TOVREK_FIELD(TJwwEntSld2, Color),
              TOVREK_FIELD(TJwwEntSld2, x1), TOVREK_FIELD(TJwwEntSld2, y1),
              TOVREK_FIELD(TJwwEntSld2, x2), TOVREK_FIELD(TJwwEntSld2, y2));
TOVREK_RECORD(TJwwEntSld3, TOVREK_FIELD(TJwwEntSld3, att), TOVREK_FIELD(TJwwEntSld3, Color),
              TOVREK_FIELD(TJwwEntSld3, x1), TOVREK_FIELD(TJwwEntSld3, y1),
              TOVREK_FIELD(TJwwEntSld3, x2), TOVREK_FIELD(TJwwEntSld3, y2),
              TOVREK_FIELD(TJwwEntSld3, x3), TOVREK_FIELD(TJwwEntSld3, y3));
TOVREK_RECORD(TJwwEntSld4, TOVREK_FIELD(TJwwEntSld4, att), TOVREK_FIELD(TJwwEntSld4, Color),
              TOVREK_FIELD(TJwwEntSld4, x1), TOVREK_FIELD(TJwwEntSld4, y1),
              TOVREK_FIELD(TJwwEntSld4, x2), TOVREK_FIELD(TJwwEntSld4, y2),
              TOVREK_FIELD(TJwwEntSld4, x3), TOVREK_FIELD(TJwwEntSld4, y3),
              TOVREK_FIELD(TJwwEntSld4, x4), TOVREK_FIELD(TJwwEntSld4, y4));
// Here he and ka come before sa, whereas TJwwEntArc lists sa and ea first, so values cannot be
// carried between the two by position.
TOVREK_RECORD(TJwwEntSldC, TOVREK_FIELD(TJwwEntSldC, att), TOVREK_FIELD(TJwwEntSldC, Color),
              TOVREK_FIELD(TJwwEntSldC, cx), TOVREK_FIELD(TJwwEntSldC, cy),
              TOVREK_FIELD(TJwwEntSldC, cr), TOVREK_FIELD(TJwwEntSldC, he),
              TOVREK_FIELD(TJwwEntSldC, ka), TOVREK_FIELD(TJwwEntSldC, sa),
              TOVREK_FIELD(TJwwEntSldC, da), TOVREK_FIELD(TJwwEntSldC, fl));
// Shares its first nine fields with TJwwEntSldC and differs in the last, ri in place of fl.
TOVREK_RECORD(TJwwEntSldD, TOVREK_FIELD(TJwwEntSldD, att), TOVREK_FIELD(TJwwEntSldD, Color),
              TOVREK_FIELD(TJwwEntSldD, cx), TOVREK_FIELD(TJwwEntSldD, cy),
              TOVREK_FIELD(TJwwEntSldD, cr), TOVREK_FIELD(TJwwEntSldD, he),
              TOVREK_FIELD(TJwwEntSldD, ka), TOVREK_FIELD(TJwwEntSldD, sa),
              TOVREK_FIELD(TJwwEntSldD, da), TOVREK_FIELD(TJwwEntSldD, ri));
// Has no att, unlike the entity records: it is the element of t_PLine, which is bound with kind 0.
TOVREK_RECORD(TJwwPLine, TOVREK_FIELD(TJwwPLine, x1), TOVREK_FIELD(TJwwPLine, y1),
              TOVREK_FIELD(TJwwPLine, x2), TOVREK_FIELD(TJwwPLine, y2));
TOVREK_RECORD(TJwwTextType, TOVREK_FIELD(TJwwTextType, MjsW), TOVREK_FIELD(TJwwTextType, MjsH),
              TOVREK_FIELD(TJwwTextType, MjsD), TOVREK_FIELD(TJwwTextType, MjsC));

#undef TOVREK_RECORD
#undef TOVREK_FIELD

// Calls f on every field of a record type.
template <class T, class F>
void forEachField(F&& f) {
    // The comma fold calls f once per field, in list order, and ignores what it returns. Each
    // field has its own type, so f has to be generic. A type without a list fails to compile here,
    // as the primary template has no fields().
    std::apply([&](auto... field) { (f(field), ...); }, RecordFields<T>::fields());
}

// Field by field, nested records included.
template <class T>
bool sameRecord(const T& a, const T& b) {
    // The fold cannot be left early, so the result is gathered here. Once it is false, && skips
    // the remaining comparisons, though the fields are still visited.
    bool same = true;
    forEachField<T>([&](auto field) {
        using M = std::remove_cvref_t<decltype(a.*field.member)>;
        // Must be if constexpr: the branch not taken would not compile, since a plain value has no
        // field list and a record need not have an operator==.
        if constexpr (kIsRecord<M>) {
            same = same && sameRecord(a.*field.member, b.*field.member);
        } else {
            // Exact comparison, without tolerance. For a floating-point field this means that 0.0
            // equals -0.0, while a NaN makes a record differ even from its own copy.
            same = same && a.*field.member == b.*field.member;
        }
    });
    return same;
}

}  // namespace tovrek::python
