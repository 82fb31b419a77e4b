// The exchange file reader's entity records: each stores one entity in the table of its
// kind, under the working attributes, and lists it in the order index.

#include <cmath>  // std::abs
#include <initializer_list>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"    // the table of each kind
#include "geometry_tests.h"  // kFoldTolerance
#include "reader_rules.h"
#include "text_style.h"  // applyWorkingTextStyle

namespace {

using Fields = jwwgaibu::LineFields;

namespace kinds = jwwgaibu::kinds;

struct Point {
    double x, y;
};

bool samePoint(Point p, Point q) {
    return std::abs(p.x - q.x) <= jwwgaibu::kFoldTolerance &&
           std::abs(p.y - q.y) <= jwwgaibu::kFoldTolerance;
}

// The k-th point of a solid record: fields 2k-1 and 2k.
Point solidPoint(const Fields& f, int k) {
    return {f.dbl(2 * k - 1), f.dbl(2 * k)};
}

template <class Solid>
void setCircular(Solid& s, const Fields& f) {
    s.cx = f.dbl(1);
    s.cy = f.dbl(2);
    s.cr = f.dbl(3);
    s.he = f.dbl(4);
    s.ka = f.dbl(5);
    s.sa = f.dbl(6);
    s.da = f.dbl(7);
}

}  // namespace

// Storing one entity, the same for every kind: its order-index entry (naming the position
// the record is about to take), the new record at the end of its table with the working
// attributes, its own fields, then the one-shot values are used up.
template <class Kind, class Fill>
void TJGdataReader::storeEntity(TJGdata& d, OneShot used, Fill fill) {
    typename Kind::Record& record = jwwgaibu::appendRecord<Kind>(d, &TJGdata::AddEntNo);
    d.GetWorkAttr(record.att);
    fill(record);
    d.w_Attr = 0;
    d.w_IPNo = 0;
    if (used == OneShot::all) {
        d.w_CrvFl = false;
        d.w_DimFl = false;
    }
}

// A text's own fields; its att already holds the working attributes. The colour and the
// character size come from the working text type.
void TJGdataReader::fillText(const TJGdata& d, TJwwEntText& t, int textKind, const Fields& f) {
    t.no = textKind;
    jwwgaibu::applyWorkingTextStyle(d, t);
    t.x1 = f.dbl(1);
    t.y1 = f.dbl(2);
    t.x2 = f.dbl(3);
    t.y2 = f.dbl(4);
    t.st.assign(f[5]);  // the string after the double quote, blanks included
}

void TJGdataReader::circle(TJGdata& d, const Fields& f, int) {
    storeEntity<kinds::Circle>(d, OneShot::all, [&](TJwwEntCircle& c) {
        c.cx = f.dbl(1);
        c.cy = f.dbl(2);
        c.cr = f.dbl(3);
    });
}

void TJGdataReader::arc(TJGdata& d, const Fields& f, int) {
    storeEntity<kinds::Arc>(d, OneShot::all, [&](TJwwEntArc& a) {
        a.cx = f.dbl(1);
        a.cy = f.dbl(2);
        a.cr = f.dbl(3);
        a.sa = f.dbl(4);
        a.ea = f.dbl(5);
        a.he = f.dbl(6);
        a.ka = f.dbl(7);
    });
}

void TJGdataReader::textOrDimension(TJGdata& d, const Fields& f, int textKind) {
    constexpr int kDimensionTextKind = 2;  // "cs"
    if (textKind != kDimensionTextKind || !d.w_DimFl) {
        storeEntity<kinds::Text>(d, OneShot::all,
                                 [&](TJwwEntText& t) { fillText(d, t, textKind, f); });
        return;
    }
    // "cs" after "msg": a dimension made of the pending dimension line and this text. The
    // line was never an entity of its own.
    storeEntity<kinds::Dimension>(d, OneShot::all, [&](TJwwEntDim& dim) {
        dim.lin = d.EntSunLine;
        dim.lin.CrvNo = 0;
        d.GetWorkAttr(dim.txt.att);
        fillText(d, dim.txt, kDimensionTextKind, f);
    });
}

void TJGdataReader::point(TJGdata& d, const Fields& f, int) {
    storeEntity<kinds::Point>(d, OneShot::all, [&](TJwwEntPnt& p) {
        p.att.Col = d.w_PtCol;
        p.px = f.dbl(1);
        p.py = f.dbl(2);
    });
}

void TJGdataReader::pointMarker(TJGdata& d, const Fields& f, int) {
    storeEntity<kinds::Marker>(d, OneShot::all, [&](TJwwEntMark& m) {
        m.att.Col = d.w_PtCol;
        m.px = f.dbl(1);
        m.py = f.dbl(2);
        m.bai = f.dbl(3);
        m.ang = f.dbl(4);
        m.cod = f.integer(5);
    });
}

void TJGdataReader::block(TJGdata& d, const Fields& f, int) {
    storeEntity<kinds::Block>(d, OneShot::all, [&](TJwwEntBlk& b) {
        b.px = f.dbl(1);
        b.py = f.dbl(2);
        b.nam.assign(f[3]);
    });
}

// ---- Solids -------------------------------------------------------------------------------
// A solid record makes exactly one solid, in the table of the shape it folds to; every solid
// takes the working solid colour as its RGB Color, and att.Col stays the working colour.

namespace {

// The corners a solid record ends up with after folding coinciding points, as x1, y1, x2,
// y2 ... for 2, 3 or 4 corners.
struct SolidShape {
    int corners = 0;
    double xy[8] = {};
};

SolidShape shapeOf(std::initializer_list<Point> corners) {
    SolidShape shape;
    for (const Point& p : corners) {
        shape.xy[2 * shape.corners] = p.x;
        shape.xy[2 * shape.corners + 1] = p.y;
        ++shape.corners;
    }
    return shape;
}

// "sl" with three points; the first test that holds decides. P3 coinciding with P1 is not
// folded: it stays a triangle.
SolidShape foldThreePoints(Point p1, Point p2, Point p3) {
    if (samePoint(p1, p2)) return shapeOf({p1, p3});
    if (samePoint(p2, p3)) return shapeOf({p1, p2});
    return shapeOf({p1, p2, p3});
}

// "sl" with four points; the first test that holds decides.
SolidShape foldFourPoints(Point p1, Point p2, Point p3, Point p4) {
    if (samePoint(p1, p2) && samePoint(p1, p3)) return shapeOf({p1, p4});
    if (samePoint(p2, p3) && samePoint(p2, p4)) return shapeOf({p1, p2});
    if (samePoint(p1, p2) && samePoint(p3, p4)) return shapeOf({p1, p3});
    if (samePoint(p4, p1) || samePoint(p4, p2) || samePoint(p4, p3)) {
        return shapeOf({p1, p2, p3});
    }
    if (samePoint(p3, p1) || samePoint(p3, p2)) return shapeOf({p1, p2, p4});
    if (samePoint(p2, p1)) return shapeOf({p1, p3, p4});
    return shapeOf({p1, p2, p3, p4});
}

}  // namespace

void TJGdataReader::storePolygonSolid(TJGdata& d, int corners, const double* xy) {
    switch (corners) {
        case 2:
            storeEntity<kinds::LinearSolid>(d, OneShot::all, [&](TJwwEntSld2& s) {
                s.Color = d.w_SlCol;
                s.x1 = xy[0], s.y1 = xy[1], s.x2 = xy[2], s.y2 = xy[3];
            });
            break;
        case 3:
            storeEntity<kinds::TriangleSolid>(d, OneShot::all, [&](TJwwEntSld3& s) {
                s.Color = d.w_SlCol;
                s.x1 = xy[0], s.y1 = xy[1], s.x2 = xy[2], s.y2 = xy[3];
                s.x3 = xy[4], s.y3 = xy[5];
            });
            break;
        default:
            storeEntity<kinds::QuadrangleSolid>(d, OneShot::all, [&](TJwwEntSld4& s) {
                s.Color = d.w_SlCol;
                s.x1 = xy[0], s.y1 = xy[1], s.x2 = xy[2], s.y2 = xy[3];
                s.x3 = xy[4], s.y3 = xy[5], s.x4 = xy[6], s.y4 = xy[7];
            });
            break;
    }
}

void TJGdataReader::solidOfTwoPoints(TJGdata& d, const Fields& f, int) {
    const SolidShape s = shapeOf({solidPoint(f, 1), solidPoint(f, 2)});
    storePolygonSolid(d, s.corners, s.xy);
}

void TJGdataReader::solidOfThreePoints(TJGdata& d, const Fields& f, int) {
    const SolidShape s = foldThreePoints(solidPoint(f, 1), solidPoint(f, 2), solidPoint(f, 3));
    storePolygonSolid(d, s.corners, s.xy);
}

void TJGdataReader::solidOfFourPoints(TJGdata& d, const Fields& f, int) {
    const SolidShape s =
        foldFourPoints(solidPoint(f, 1), solidPoint(f, 2), solidPoint(f, 3), solidPoint(f, 4));
    storePolygonSolid(d, s.corners, s.xy);
}

// "sc" and "se", the kind given by the rule: a circle or circumference solid and its flag.
void TJGdataReader::flaggedCircularSolid(TJGdata& d, const Fields& f, int kind) {
    const auto fill = [&](TJwwEntSldC& s) {
        s.Color = d.w_SlCol;
        setCircular(s, f);
        s.fl = f.integer(8);
    };
    if (kind == tovrek::JwwKind::CircleSolid)
        storeEntity<kinds::CircleSolid>(d, OneShot::all, fill);
    else
        storeEntity<kinds::CircumferenceSolid>(d, OneShot::all, fill);
}

// "so" and "sg", the kind given by the rule: a ring solid and its inner radius.
void TJGdataReader::ringSolid(TJGdata& d, const Fields& f, int kind) {
    const auto fill = [&](TJwwEntSldD& s) {
        s.Color = d.w_SlCol;
        setCircular(s, f);
        s.ri = f.dbl(8);
    };
    if (kind == tovrek::JwwKind::RingSolid1)
        storeEntity<kinds::RingSolid1>(d, OneShot::all, fill);
    else
        storeEntity<kinds::RingSolid2>(d, OneShot::all, fill);
}

// ---- Lines --------------------------------------------------------------------------------

// Any record of exactly four fields that no other rule took: normally four numbers.
void TJGdataReader::lineOrDimensionLine(TJGdata& d, const Fields& f, int) {
    if (d.w_DimFl) {
        // The line of the open dimension: kept aside for the "cs" record that completes it;
        // a later four-field line before that replaces it.
        d.GetWorkAttr(d.EntSunLine.att);
        d.EntSunLine.CrvNo = 0;
        d.EntSunLine.x1 = f.dbl(0);
        d.EntSunLine.y1 = f.dbl(1);
        d.EntSunLine.x2 = f.dbl(2);
        d.EntSunLine.y2 = f.dbl(3);
        d.w_Attr = 0;
        d.w_IPNo = 0;
        return;
    }
    // A line keeps the open curve: every segment of a polyline carries its number.
    storeEntity<kinds::Line>(d, OneShot::bitsAndPointNo, [&](TJwwEntLine& l) {
        l.CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
        l.x1 = f.dbl(0);
        l.y1 = f.dbl(1);
        l.x2 = f.dbl(2);
        l.y2 = f.dbl(3);
    });
}
