// The fields of TJGdata outside its entity tables that a program shows or edits one by one:
// the host's header and its current attributes, each named once, in the order the dump
// writes them. The dump of tovrek-cli and the Python fields of ExchangeData are made from
// these lists.
#pragma once

#include "JwwGaibu.h"

namespace jwwgaibu {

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

}  // namespace jwwgaibu
