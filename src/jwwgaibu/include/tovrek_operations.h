// tovrek_operations.h - the operations of TJGdata a transformation calls to make its answer,
// each listed once: its name, its parameter names as JwwGaibu.h gives them, and through its
// member pointer its parameter types. Overloads of one name stand side by side. The calls of
// tovrek-cli answer, the Python bindings, the transformation calls fuzz target and its seed
// listing are all made from this list, so a new operation is added here and nowhere else.
// A program that offers the operations to a script of its own goes through it as they do:
//
//     tovrek::forEachOperation([&](auto op) {
//         using Op = decltype(op);  // Op::member, Op::arity, Op::Parameters (a std::tuple)
//         offer(op.name, op.parameterNames);
//     });
#pragma once

#include <array>        // the parameter names
#include <cstddef>      // std::size_t
#include <string_view>  // names
#include <tuple>        // the parameter types
#include <type_traits>  // std::decay_t

#include "JwwGaibu.h"

namespace tovrek {

template <class Member>
struct MemberParameters;
template <class... A>
struct MemberParameters<void (TJGdata::*)(A...)> {
    using type = std::tuple<std::decay_t<A>...>;  // double, int, bool or std::u16string
};

template <auto Member, std::size_t Arity>
struct Operation {
    using Parameters = typename MemberParameters<decltype(Member)>::type;
    static_assert(std::tuple_size_v<Parameters> == Arity, "a name for every parameter");
    static constexpr auto member = Member;
    static constexpr std::size_t arity = Arity;

    std::string_view name;                          // a string literal: NUL follows it
    std::array<const char*, Arity> parameterNames;  // as the header names them
};

template <auto Member, class... Names>
constexpr Operation<Member, sizeof...(Names)> operation(std::string_view name, Names... names) {
    return {name, {names...}};
}

// Calls fn(operation) for every operation, in the order of JwwGaibu.h except that the
// integer form of S_Attr with five arguments goes before the true/false one (the call
// numbers of the fuzz target's inputs follow this order).
template <class Fn>
constexpr void forEachOperation(Fn&& fn) {
#define TOVREK_OPERATION(member, ...) \
    fn(operation<&TJGdata::member>(#member __VA_OPT__(, ) __VA_ARGS__))
    using AttrBits = void (TJGdata::*)(int);
    using AttrNumbers = void (TJGdata::*)(int, int, int, int, int);
    using AttrFlags = void (TJGdata::*)(bool, bool, bool, bool, bool);
    TOVREK_OPERATION(SendMem, "s");
    TOVREK_OPERATION(StopJwwGaibu);
    TOVREK_OPERATION(S_Init);
    TOVREK_OPERATION(S_Comment, "s");
    TOVREK_OPERATION(S_Area);
    TOVREK_OPERATION(S_LGrp, "lgrp");
    TOVREK_OPERATION(S_Lay, "lay");
    TOVREK_OPERATION(S_Col, "col", "mode");
    TOVREK_OPERATION(S_Ltp, "ltp", "mode");
    TOVREK_OPERATION(S_Wid, "wid");
    TOVREK_OPERATION(S_Mjs, "mjs", "mw", "mh", "md", "col", "mode");
    TOVREK_OPERATION(S_Mbs, "mbs");
    TOVREK_OPERATION(S_Font, "fnt");
    TOVREK_OPERATION(S_PCol, "col", "mode");
    TOVREK_OPERATION(S_SCol, "col");
    TOVREK_OPERATION(S_SColRGB, "r", "g", "b");
    fn(operation<static_cast<AttrBits>(&TJGdata::S_Attr)>("S_Attr", "att"));
    fn(operation<static_cast<AttrNumbers>(&TJGdata::S_Attr)>("S_Attr", "at1", "at2", "at3", "at4",
                                                             "at5"));
    fn(operation<static_cast<AttrFlags>(&TJGdata::S_Attr)>("S_Attr", "at1", "at2", "at3", "at4",
                                                           "at5"));
    TOVREK_OPERATION(S_Line, "x1", "y1", "x2", "y2");
    TOVREK_OPERATION(S_PLineStart);
    TOVREK_OPERATION(S_PLineEnd);
    TOVREK_OPERATION(S_PLineSet, "px1", "py1", "px2", "py2");
    TOVREK_OPERATION(S_PLine);
    TOVREK_OPERATION(S_PLineReset);
    TOVREK_OPERATION(S_Ten, "x", "y");
    TOVREK_OPERATION(S_Mark, "x", "y", "bai", "ang", "cod");
    TOVREK_OPERATION(S_Circle, "x", "y", "r");
    TOVREK_OPERATION(S_Arc, "x", "y", "r", "sa", "ea", "h", "ka");
    TOVREK_OPERATION(S_Text, "no", "x1", "y1", "x2", "y2", "m");
    TOVREK_OPERATION(S_Dim, "lx1", "ly1", "lx2", "ly2", "tx1", "ty1", "tx2", "ty2", "m");
    TOVREK_OPERATION(S_Solid2, "x1", "y1", "x2", "y2");
    TOVREK_OPERATION(S_Solid3, "x1", "y1", "x2", "y2", "x3", "y3");
    TOVREK_OPERATION(S_Solid4, "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4");
    TOVREK_OPERATION(S_SolidC, "x", "y", "r", "h", "ka", "sa", "da", "cod");
    TOVREK_OPERATION(S_SolidD, "x", "y", "r", "h", "ka", "sa", "da", "cod");
    TOVREK_OPERATION(S_SolidO, "x", "y", "r", "h", "ka", "sa", "da", "ri");
    TOVREK_OPERATION(S_SolidG, "x", "y", "r", "h", "ka", "sa", "da", "ri");
    TOVREK_OPERATION(A_LGrp, "lgrp");
    TOVREK_OPERATION(A_Lay, "lay");
    TOVREK_OPERATION(A_Col, "col", "mode");
    TOVREK_OPERATION(A_Ltp, "ltp", "mode");
    TOVREK_OPERATION(A_Wid, "wid");
    TOVREK_OPERATION(A_Mjs, "mjs", "mw", "mh", "md", "col", "mode");
    TOVREK_OPERATION(A_Mbs, "mbs");
    TOVREK_OPERATION(A_Font, "fnt");
    TOVREK_OPERATION(A_PCol, "col", "mode");
    TOVREK_OPERATION(A_SCol, "col");
    TOVREK_OPERATION(A_SColRGB, "r", "g", "b");
    TOVREK_OPERATION(A_Attr, "att");
    TOVREK_OPERATION(A_Line, "ax1", "ay1", "ax2", "ay2");
    TOVREK_OPERATION(A_Ten, "ax", "ay");
    TOVREK_OPERATION(A_Mark, "ax", "ay", "abai", "aang", "acod");
    TOVREK_OPERATION(A_Circle, "ax", "ay", "ar");
    TOVREK_OPERATION(A_Arc, "ax", "ay", "ar", "asa", "aea", "ah", "aka");
    TOVREK_OPERATION(A_Text, "ano", "ax1", "ay1", "ax2", "ay2", "am");
    TOVREK_OPERATION(A_Dim, "lx1", "ly1", "lx2", "ly2", "tx1", "ty1", "tx2", "ty2", "m");
    TOVREK_OPERATION(A_Solid2, "ax1", "ay1", "ax2", "ay2");
    TOVREK_OPERATION(A_Solid3, "ax1", "ay1", "ax2", "ay2", "ax3", "ay3");
    TOVREK_OPERATION(A_Solid4, "ax1", "ay1", "ax2", "ay2", "ax3", "ay3", "ax4", "ay4");
    TOVREK_OPERATION(A_SolidC, "ax", "ay", "ar", "ah", "aka", "asa", "ada", "acod");
    TOVREK_OPERATION(A_SolidD, "ax", "ay", "ar", "ah", "aka", "asa", "ada", "acod");
    TOVREK_OPERATION(A_SolidO, "ax", "ay", "ar", "ah", "aka", "asa", "ada", "ari");
    TOVREK_OPERATION(A_SolidG, "ax", "ay", "ar", "ah", "aka", "asa", "ada", "ari");
    TOVREK_OPERATION(S_EntAll, "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8");
    TOVREK_OPERATION(S_EntAllp, "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8");
#undef TOVREK_OPERATION
}

// The operations that write the output buffer itself rather than a command: SendMem queues
// the caller's text as it is, StopJwwGaibu empties the queue.
constexpr bool writesBufferItself(std::string_view name) {
    return name == "SendMem" || name == "StopJwwGaibu";
}

}  // namespace tovrek
