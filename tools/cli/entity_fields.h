// entity_fields.h - the fields of every entity record under their own names, so that a
// caller can read or change a stored entity by name ("EntLine", index 3, "x1"); the tables
// themselves come from the kind descriptions (entity_kinds.h).
//
// visitFields(record, f) calls f(name, member, role) for each field in declared order; the
// role tells positions (which a move shifts) from every other value. Nested records (att,
// and the line and text of a dimension) are handed over as records.
#pragma once

#include <string>       // text fields
#include <string_view>  // field names

#include "JwwGaibu.h"

namespace tovrek::cli {

enum class FieldRole {
    Value,      // kept by a move
    PositionX,  // an x coordinate of the drawing
    PositionY,  // a y coordinate of the drawing
};

template <class F>
void visitFields(TJwwEntAttr& a, F&& f) {
    f("IPNo", a.IPNo, FieldRole::Value);
    f("LGrp", a.LGrp, FieldRole::Value);
    f("Lay", a.Lay, FieldRole::Value);
    f("Col", a.Col, FieldRole::Value);
    f("Ltp", a.Ltp, FieldRole::Value);
    f("Wid", a.Wid, FieldRole::Value);
    f("Attr", a.Attr, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntLine& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("CrvNo", r.CrvNo, FieldRole::Value);
    f("x1", r.x1, FieldRole::PositionX);
    f("y1", r.y1, FieldRole::PositionY);
    f("x2", r.x2, FieldRole::PositionX);
    f("y2", r.y2, FieldRole::PositionY);
}

template <class F>
void visitFields(TJwwEntCircle& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("cx", r.cx, FieldRole::PositionX);
    f("cy", r.cy, FieldRole::PositionY);
    f("cr", r.cr, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntArc& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("cx", r.cx, FieldRole::PositionX);
    f("cy", r.cy, FieldRole::PositionY);
    f("cr", r.cr, FieldRole::Value);
    f("sa", r.sa, FieldRole::Value);
    f("ea", r.ea, FieldRole::Value);
    f("he", r.he, FieldRole::Value);
    f("ka", r.ka, FieldRole::Value);
}

// (x2, y2) of a text is its direction vector, not a position.
template <class F>
void visitFields(TJwwEntText& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("no", r.no, FieldRole::Value);
    f("cc", r.cc, FieldRole::Value);
    f("cn", r.cn, FieldRole::Value);
    f("mw", r.mw, FieldRole::Value);
    f("mh", r.mh, FieldRole::Value);
    f("md", r.md, FieldRole::Value);
    f("x1", r.x1, FieldRole::PositionX);
    f("y1", r.y1, FieldRole::PositionY);
    f("x2", r.x2, FieldRole::Value);
    f("y2", r.y2, FieldRole::Value);
    f("fo", r.fo, FieldRole::Value);
    f("st", r.st, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntPnt& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("px", r.px, FieldRole::PositionX);
    f("py", r.py, FieldRole::PositionY);
}

template <class F>
void visitFields(TJwwEntMark& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("px", r.px, FieldRole::PositionX);
    f("py", r.py, FieldRole::PositionY);
    f("bai", r.bai, FieldRole::Value);
    f("ang", r.ang, FieldRole::Value);
    f("cod", r.cod, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntDim& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("lin", r.lin, FieldRole::Value);
    f("txt", r.txt, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntBlk& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("px", r.px, FieldRole::PositionX);
    f("py", r.py, FieldRole::PositionY);
    f("nam", r.nam, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntSld2& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("Color", r.Color, FieldRole::Value);
    f("x1", r.x1, FieldRole::PositionX);
    f("y1", r.y1, FieldRole::PositionY);
    f("x2", r.x2, FieldRole::PositionX);
    f("y2", r.y2, FieldRole::PositionY);
}

template <class F>
void visitFields(TJwwEntSld3& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("Color", r.Color, FieldRole::Value);
    f("x1", r.x1, FieldRole::PositionX);
    f("y1", r.y1, FieldRole::PositionY);
    f("x2", r.x2, FieldRole::PositionX);
    f("y2", r.y2, FieldRole::PositionY);
    f("x3", r.x3, FieldRole::PositionX);
    f("y3", r.y3, FieldRole::PositionY);
}

template <class F>
void visitFields(TJwwEntSld4& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("Color", r.Color, FieldRole::Value);
    f("x1", r.x1, FieldRole::PositionX);
    f("y1", r.y1, FieldRole::PositionY);
    f("x2", r.x2, FieldRole::PositionX);
    f("y2", r.y2, FieldRole::PositionY);
    f("x3", r.x3, FieldRole::PositionX);
    f("y3", r.y3, FieldRole::PositionY);
    f("x4", r.x4, FieldRole::PositionX);
    f("y4", r.y4, FieldRole::PositionY);
}

template <class F>
void visitFields(TJwwEntSldC& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("Color", r.Color, FieldRole::Value);
    f("cx", r.cx, FieldRole::PositionX);
    f("cy", r.cy, FieldRole::PositionY);
    f("cr", r.cr, FieldRole::Value);
    f("he", r.he, FieldRole::Value);
    f("ka", r.ka, FieldRole::Value);
    f("sa", r.sa, FieldRole::Value);
    f("da", r.da, FieldRole::Value);
    f("fl", r.fl, FieldRole::Value);
}

template <class F>
void visitFields(TJwwEntSldD& r, F&& f) {
    f("att", r.att, FieldRole::Value);
    f("Color", r.Color, FieldRole::Value);
    f("cx", r.cx, FieldRole::PositionX);
    f("cy", r.cy, FieldRole::PositionY);
    f("cr", r.cr, FieldRole::Value);
    f("he", r.he, FieldRole::Value);
    f("ka", r.ka, FieldRole::Value);
    f("sa", r.sa, FieldRole::Value);
    f("da", r.da, FieldRole::Value);
    f("ri", r.ri, FieldRole::Value);
}

}  // namespace tovrek::cli
