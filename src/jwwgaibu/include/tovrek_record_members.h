// tovrek_record_members.h - every record type of the exchange data described once as the
// list of its members: name, member pointer and role, in declared order. A transformation
// goes through the fields of any record with it (every position of an entity, say, to move
// it); the command-line tool's field access by name and moves, its JSON, and the Python
// classes are all made from these lists, so a record's fields are spelled in one place.
//
//     tovrek::visitPositions(line, [&](double& v, tovrek::FieldRole role) {
//         v += role == tovrek::FieldRole::PositionX ? dx : dy;
//     });
#pragma once

#include <string>       // the names of nested positions
#include <tuple>        // the member lists
#include <type_traits>  // std::false_type for types that are not records
#include <utility>      // std::move
#include <vector>       // position names

#include "JwwGaibu.h"

namespace tovrek {

// What a member holds, for code that transforms a record: a move shifts the positions and
// keeps every other value.
enum class FieldRole {
    Value,      // kept by a move
    PositionX,  // an x coordinate of the drawing
    PositionY,  // a y coordinate of the drawing
};

template <class Record, class Member>
struct RecordMember {
    const char* name;
    Member Record::*member;
    FieldRole role;
};

template <class T>
struct RecordMembers : std::false_type {};  // not a record: a plain value

template <class T>
inline constexpr bool kIsRecord = RecordMembers<std::remove_cv_t<T>>::value;

#define TOVREK_MEMBER_AS(R, f, role)  \
    RecordMember<R, decltype(R::f)> { \
#f, &R::f, FieldRole::role    \
    }
#define TOVREK_VALUE(R, f) TOVREK_MEMBER_AS(R, f, Value)
#define TOVREK_POINT(R, x, y) TOVREK_MEMBER_AS(R, x, PositionX), TOVREK_MEMBER_AS(R, y, PositionY)
#define TOVREK_RECORD(R, ...)                                               \
    template <>                                                             \
    struct RecordMembers<R> : std::true_type {                              \
        static constexpr const char* name = #R;                             \
        static constexpr auto members() { return std::tuple{__VA_ARGS__}; } \
    }

TOVREK_RECORD(TJwwEntAttr, TOVREK_VALUE(TJwwEntAttr, IPNo), TOVREK_VALUE(TJwwEntAttr, LGrp),
              TOVREK_VALUE(TJwwEntAttr, Lay), TOVREK_VALUE(TJwwEntAttr, Col),
              TOVREK_VALUE(TJwwEntAttr, Ltp), TOVREK_VALUE(TJwwEntAttr, Wid),
              TOVREK_VALUE(TJwwEntAttr, Attr));
TOVREK_RECORD(TJwwEntNo, TOVREK_VALUE(TJwwEntNo, yn), TOVREK_VALUE(TJwwEntNo, no));
TOVREK_RECORD(TJwwIndPoint, TOVREK_VALUE(TJwwIndPoint, flg), TOVREK_POINT(TJwwIndPoint, x, y),
              TOVREK_VALUE(TJwwIndPoint, sta));
TOVREK_RECORD(TJwwEntLine, TOVREK_VALUE(TJwwEntLine, att), TOVREK_VALUE(TJwwEntLine, CrvNo),
              TOVREK_POINT(TJwwEntLine, x1, y1), TOVREK_POINT(TJwwEntLine, x2, y2));
TOVREK_RECORD(TJwwEntCircle, TOVREK_VALUE(TJwwEntCircle, att), TOVREK_POINT(TJwwEntCircle, cx, cy),
              TOVREK_VALUE(TJwwEntCircle, cr));
TOVREK_RECORD(TJwwEntArc, TOVREK_VALUE(TJwwEntArc, att), TOVREK_POINT(TJwwEntArc, cx, cy),
              TOVREK_VALUE(TJwwEntArc, cr), TOVREK_VALUE(TJwwEntArc, sa),
              TOVREK_VALUE(TJwwEntArc, ea), TOVREK_VALUE(TJwwEntArc, he),
              TOVREK_VALUE(TJwwEntArc, ka));
// (x2, y2) of a text is its direction vector, not a position.
TOVREK_RECORD(TJwwEntText, TOVREK_VALUE(TJwwEntText, att), TOVREK_VALUE(TJwwEntText, no),
              TOVREK_VALUE(TJwwEntText, cc), TOVREK_VALUE(TJwwEntText, cn),
              TOVREK_VALUE(TJwwEntText, mw), TOVREK_VALUE(TJwwEntText, mh),
              TOVREK_VALUE(TJwwEntText, md), TOVREK_POINT(TJwwEntText, x1, y1),
              TOVREK_VALUE(TJwwEntText, x2), TOVREK_VALUE(TJwwEntText, y2),
              TOVREK_VALUE(TJwwEntText, fo), TOVREK_VALUE(TJwwEntText, st));
TOVREK_RECORD(TJwwEntPnt, TOVREK_VALUE(TJwwEntPnt, att), TOVREK_POINT(TJwwEntPnt, px, py));
TOVREK_RECORD(TJwwEntMark, TOVREK_VALUE(TJwwEntMark, att), TOVREK_POINT(TJwwEntMark, px, py),
              TOVREK_VALUE(TJwwEntMark, bai), TOVREK_VALUE(TJwwEntMark, ang),
              TOVREK_VALUE(TJwwEntMark, cod));
TOVREK_RECORD(TJwwEntDim, TOVREK_VALUE(TJwwEntDim, att), TOVREK_VALUE(TJwwEntDim, lin),
              TOVREK_VALUE(TJwwEntDim, txt));
TOVREK_RECORD(TJwwEntBlk, TOVREK_VALUE(TJwwEntBlk, att), TOVREK_POINT(TJwwEntBlk, px, py),
              TOVREK_VALUE(TJwwEntBlk, nam));
TOVREK_RECORD(TJwwEntSld2, TOVREK_VALUE(TJwwEntSld2, att), TOVREK_VALUE(TJwwEntSld2, Color),
              TOVREK_POINT(TJwwEntSld2, x1, y1), TOVREK_POINT(TJwwEntSld2, x2, y2));
TOVREK_RECORD(TJwwEntSld3, TOVREK_VALUE(TJwwEntSld3, att), TOVREK_VALUE(TJwwEntSld3, Color),
              TOVREK_POINT(TJwwEntSld3, x1, y1), TOVREK_POINT(TJwwEntSld3, x2, y2),
              TOVREK_POINT(TJwwEntSld3, x3, y3));
TOVREK_RECORD(TJwwEntSld4, TOVREK_VALUE(TJwwEntSld4, att), TOVREK_VALUE(TJwwEntSld4, Color),
              TOVREK_POINT(TJwwEntSld4, x1, y1), TOVREK_POINT(TJwwEntSld4, x2, y2),
              TOVREK_POINT(TJwwEntSld4, x3, y3), TOVREK_POINT(TJwwEntSld4, x4, y4));
TOVREK_RECORD(TJwwEntSldC, TOVREK_VALUE(TJwwEntSldC, att), TOVREK_VALUE(TJwwEntSldC, Color),
              TOVREK_POINT(TJwwEntSldC, cx, cy), TOVREK_VALUE(TJwwEntSldC, cr),
              TOVREK_VALUE(TJwwEntSldC, he), TOVREK_VALUE(TJwwEntSldC, ka),
              TOVREK_VALUE(TJwwEntSldC, sa), TOVREK_VALUE(TJwwEntSldC, da),
              TOVREK_VALUE(TJwwEntSldC, fl));
TOVREK_RECORD(TJwwEntSldD, TOVREK_VALUE(TJwwEntSldD, att), TOVREK_VALUE(TJwwEntSldD, Color),
              TOVREK_POINT(TJwwEntSldD, cx, cy), TOVREK_VALUE(TJwwEntSldD, cr),
              TOVREK_VALUE(TJwwEntSldD, he), TOVREK_VALUE(TJwwEntSldD, ka),
              TOVREK_VALUE(TJwwEntSldD, sa), TOVREK_VALUE(TJwwEntSldD, da),
              TOVREK_VALUE(TJwwEntSldD, ri));
TOVREK_RECORD(TJwwPLine, TOVREK_POINT(TJwwPLine, x1, y1), TOVREK_POINT(TJwwPLine, x2, y2));
TOVREK_RECORD(TJwwTextType, TOVREK_VALUE(TJwwTextType, MjsW), TOVREK_VALUE(TJwwTextType, MjsH),
              TOVREK_VALUE(TJwwTextType, MjsD), TOVREK_VALUE(TJwwTextType, MjsC));

#undef TOVREK_RECORD
#undef TOVREK_POINT
#undef TOVREK_VALUE
#undef TOVREK_MEMBER_AS

// Calls f on the description of every member of a record type, in declared order.
template <class T, class F>
void forEachMember(F&& f) {
    std::apply([&](auto... member) { (f(member), ...); }, RecordMembers<T>::members());
}

// Calls f(name, value, role) on every member of a record, with the member itself (const
// when the record is). Nested records (att, the line and text of a dimension) are handed
// over as records.
template <class Record, class F>
requires kIsRecord<Record>
void visitMembers(Record& record, F&& f) {
    forEachMember<std::remove_cv_t<Record>>(
        [&](auto member) { f(member.name, record.*member.member, member.role); });
}

// Calls f(value, role) on every position of a record (the members of the roles PositionX
// and PositionY), nested records included, in declared order.
template <class Record, class F>
requires kIsRecord<Record>
void visitPositions(Record& record, F&& f) {
    visitMembers(record, [&](const char*, auto& member, FieldRole role) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (kIsRecord<M>) {
            visitPositions(member, f);
        } else if constexpr (std::is_same_v<M, double>) {
            if (role != FieldRole::Value) f(member, role);
        }
    });
}

// The names of the positions visitPositions visits, in its order; those of a nested record
// after its own name and a dot ("lin.x1").
template <class Record>
requires kIsRecord<Record> std::vector<std::string> positionNames(const std::string& prefix = {}) {
    std::vector<std::string> names;
    const Record record{};
    visitMembers(record, [&](const char* name, const auto& member, FieldRole role) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (kIsRecord<M>) {
            for (std::string& n : positionNames<M>(prefix + name + "."))
                names.push_back(std::move(n));
        } else if constexpr (std::is_same_v<M, double>) {
            if (role != FieldRole::Value) names.push_back(prefix + name);
        }
    });
    return names;
}

// Member by member, nested records included.
template <class T>
requires kIsRecord<T>
bool sameRecord(const T& a, const T& b) {
    bool same = true;
    forEachMember<T>([&](auto member) {
        using M = std::remove_cvref_t<decltype(a.*member.member)>;
        if constexpr (kIsRecord<M>) {
            same = same && sameRecord(a.*member.member, b.*member.member);
        } else {
            same = same && a.*member.member == b.*member.member;
        }
    });
    return same;
}

}  // namespace tovrek
