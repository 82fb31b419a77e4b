// tovrek_data_fields.h - the fields of TJGdata outside its entity tables, each named once:
// the host's header, its current attributes and the working state, in the order the dump
// writes them. A program that shows or edits them one by one goes through these lists
// instead of naming every field itself; tovrek-cli's dump and serve and the Python fields of
// ExchangeData are made from them.
//
//     tovrek::forEachHeaderField([&](const char* name, auto member) {
//         show(name, jg.*member);  // double, bool, std::u16string or a fixed table
//     });
#pragma once

#include <array>    // the tables of fixed length
#include <cstddef>  // std::size_t
#include <span>     // a table's valid part
#include <vector>   // the counted tables

#include "JwwGaibu.h"

namespace tovrek {

// The valid part of a counted table: its first count entries, never beyond its length and
// none for a negative count (EntNo with EntN, t_Mem with t_MemN, each kind's table).
template <class T>
std::span<T> countedPart(std::vector<T>& table, int count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    return {table.data(), n < table.size() ? n : table.size()};
}

// The whole of a table that is not counted (LGrpScale, Mojisyu, the layer tables ...).
template <class T, std::size_t N>
std::span<T> wholeTable(std::array<T, N>& a) {
    return {a.data(), N};
}
template <class T>
std::span<T> wholeTable(std::vector<T>& v) {
    return {v.data(), v.size()};
}

// Calls fn(name, member pointer) for every header field.
template <class Fn>
constexpr void forEachHeaderField(Fn&& fn) {
    fn("MojiCode", &TJGdata::MojiCode);
    fn("ZumenFile", &TJGdata::ZumenFile);
    fn("Jikukaku", &TJGdata::Jikukaku);
    fn("LGrpScale", &TJGdata::LGrpScale);
    fn("ZumenXsize", &TJGdata::ZumenXsize);
    fn("ZumenYsize", &TJGdata::ZumenYsize);
    fn("Zusun", &TJGdata::Zusun);
    fn("AreaX1", &TJGdata::AreaX1);
    fn("AreaY1", &TJGdata::AreaY1);
    fn("AreaX2", &TJGdata::AreaX2);
    fn("AreaY2", &TJGdata::AreaY2);
    fn("RGB", &TJGdata::RGB);  // entry 0 unused
}

// Calls fn(name, member pointer) for every current attribute of the host's, and WidF.
template <class Fn>
constexpr void forEachCurrentField(Fn&& fn) {
    fn("CurLGrp", &TJGdata::CurLGrp);
    fn("CurLay", &TJGdata::CurLay);
    fn("CurCol", &TJGdata::CurCol);
    fn("CurLtp", &TJGdata::CurLtp);
    fn("CurWid", &TJGdata::CurWid);
    fn("CurMjs", &TJGdata::CurMjs);
    fn("CurMjsW", &TJGdata::CurMjsW);
    fn("CurMjsH", &TJGdata::CurMjsH);
    fn("CurMjsD", &TJGdata::CurMjsD);
    fn("CurMjsC", &TJGdata::CurMjsC);
    fn("CurFont", &TJGdata::CurFont);
    fn("WidF", &TJGdata::WidF);
}

// Calls fn(name, member pointer) for every working attribute, count and last RGB value
// outside the header: what the reader and the operations keep between records.
template <class Fn>
constexpr void forEachWorkingField(Fn&& fn) {
    fn("w_IPNo", &TJGdata::w_IPNo);
    fn("w_LGrp", &TJGdata::w_LGrp);
    fn("w_Lay", &TJGdata::w_Lay);
    fn("w_Col", &TJGdata::w_Col);
    fn("w_Ltp", &TJGdata::w_Ltp);
    fn("w_Wid", &TJGdata::w_Wid);
    fn("w_Mjs", &TJGdata::w_Mjs);
    fn("w_MjsW", &TJGdata::w_MjsW);
    fn("w_MjsH", &TJGdata::w_MjsH);
    fn("w_MjsD", &TJGdata::w_MjsD);
    fn("w_MjsC", &TJGdata::w_MjsC);
    fn("w_Mbs", &TJGdata::w_Mbs);
    fn("w_Font", &TJGdata::w_Font);
    fn("w_Attr", &TJGdata::w_Attr);
    fn("w_CrvNo", &TJGdata::w_CrvNo);
    fn("w_CrvFl", &TJGdata::w_CrvFl);
    fn("w_DimFl", &TJGdata::w_DimFl);
    fn("w_PtCol", &TJGdata::w_PtCol);
    fn("w_SlCol", &TJGdata::w_SlCol);
    fn("IPointN", &TJGdata::IPointN);
    fn("EntN", &TJGdata::EntN);
    fn("EntLineN", &TJGdata::EntLineN);
    fn("EntCircN", &TJGdata::EntCircN);
    fn("EntArcN", &TJGdata::EntArcN);
    fn("EntTextN", &TJGdata::EntTextN);
    fn("EntPntN", &TJGdata::EntPntN);
    fn("EntMarkN", &TJGdata::EntMarkN);
    fn("EntDimN", &TJGdata::EntDimN);
    fn("EntBlkN", &TJGdata::EntBlkN);
    fn("EntSld2N", &TJGdata::EntSld2N);
    fn("EntSld3N", &TJGdata::EntSld3N);
    fn("EntSld4N", &TJGdata::EntSld4N);
    fn("EntSldCN", &TJGdata::EntSldCN);
    fn("EntSldEN", &TJGdata::EntSldEN);
    fn("EntSldON", &TJGdata::EntSldON);
    fn("EntSldGN", &TJGdata::EntSldGN);
    fn("t_MemN", &TJGdata::t_MemN);
    fn("t_PLineN", &TJGdata::t_PLineN);
    fn("aCol", &TJGdata::aCol);
    fn("aSCol", &TJGdata::aSCol);
}

}  // namespace tovrek
