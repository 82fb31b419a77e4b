// Working-attribute setters and entity appenders: the A_ operations that change the working
// attributes and add entities straight to the in-memory tables, without the exchange file.
// Every appender tests its geometry first, so a rejected entity (degenerate, or with a value
// that is no finite number) changes nothing at all.

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"    // the table of each kind
#include "geometry_tests.h"  // coincide, radiusTooSmall ...
#include "text_style.h"      // applyWorkingTextStyle
#include "value_limits.h"    // the accepted ranges

// ---- Shared steps of every append ---------------------------------------------------------
// Each append takes a fresh zero-filled record from jwwgaibu::appendRecord (which adds the
// index entry naming the record's position first) and fills its att with GetWorkAttr before
// its own fields.

namespace {

using namespace jwwgaibu;  // kinds, value limits
using Geometry = AppenderGeometry;

}  // namespace

// ---- Setters ------------------------------------------------------------------------------

void TJGdata::A_LGrp(int lgrp) {
    // The number is stored as given, with no range test, in the same field that S_LGrp compares
    // against before it queues a line.
    w_LGrp = lgrp;
}

void TJGdata::A_Lay(int lay) {
    w_Lay = lay;
}

// With mode 1 the colour first goes through ConvCol, so w_Col holds the converted number and aCol
// is the RGB value of that number, not of the argument.
void TJGdata::A_Col(int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    w_Col = col;
    aCol = ColToRGB(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = ConvLtp(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) {
    if (wid == -1) wid = CurWid;
    w_Wid = zeroOutside(wid, 0, kMaxWidth);
}

// A type out of range falls back to the current one. Size and colour are replaced along with it
// only when that current type is 0; with CurMjs at 3, a call with -1 stores type 3 beside the
// caller's own size and colour. CurMjsC is taken after the mode 1 conversion and so is never
// converted itself.
void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    if (!inRange(mjs, 0, kTextTypes)) {
        mjs = CurMjs;
        if (CurMjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    // Tested after the fallback so that sizes taken from CurMjsW, CurMjsH and CurMjsD are covered
    // too. A return here leaves the type, the colour and aCol as they were. Unlike S_Mjs, which
    // tests sizes for type 0 alone, this applies to every type.
    if (!allFinite(mw, mh, md)) return;  // no size that is not a number is stored
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    // A_Col, A_Mjs and A_PCol all write aCol, so it reflects whichever of them ran last.
    aCol = ColToRGB(col);
}

void TJGdata::A_Mbs(int mbs) {
    w_Mbs = zeroOutside(mbs, 0, kMaxBaseCode);
}

// An empty name and the bare brackets both select CurFont; any other text is stored unchanged,
// without a check that such a font exists.
void TJGdata::A_Font(const std::u16string& fnt) {
    w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
}

void TJGdata::A_PCol(int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    w_PtCol = col;
    aCol = ColToRGB(col);
}

// The solid colour is an RGB number, so no ConvCol or ColToRGB is involved and aSCol gets the same
// value. w_Col is left alone, whereas S_SCol also sets it to kSolidColour.
void TJGdata::A_SCol(int col) {
    const int v = zeroOutside(col, 0, kMaxRgb);
    w_SlCol = v;
    aSCol = v;
}

// Each channel is limited by itself before they are combined: with 300, 10, 20 only the first
// becomes 0 and the other two are kept.
void TJGdata::A_SColRGB(int r, int g, int b) {
    auto component = [](int c) { return zeroOutside(c, 0, kMaxChannel); };
    const int v = RGBValue(component(r), component(g), component(b));
    w_SlCol = v;
    aSCol = v;
}

// Gives the flags the same meaning as S_Attr: 16 beats 8, and bits above 16 are dropped. For
// example 27 (1+2+8+16) is stored as 19, while 11 (1+2+8) stays 11.
void TJGdata::A_Attr(int att) {
    int bits = att & (1 | 2 | 4);
    if ((att & 8) && !(att & 16)) bits |= 8;  // bit 8 only survives without bit 16
    if (att & 16) bits |= 16;
    w_Attr = bits;
}

// ---- Appenders ----------------------------------------------------------------------------

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    if (!allFinite(ax1, ay1, ax2, ay2)) return;
    if (Geometry::coincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntLine& rec = jwwgaibu::appendRecord<kinds::Line>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.x1 = ax1;
    rec.y1 = ay1;
    rec.x2 = ax2;
    rec.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
    if (!allFinite(ax, ay)) return;
    TJwwEntPnt& rec = jwwgaibu::appendRecord<kinds::Point>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    // Must follow GetWorkAttr, which fills the whole att: points carry their own working colour,
    // set by A_PCol, instead of the line colour.
    rec.att.Col = w_PtCol;
    rec.px = ax;
    rec.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
    if (!allFinite(ax, ay, abai, aang)) return;
    TJwwEntMark& rec = jwwgaibu::appendRecord<kinds::Marker>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.att.Col = w_PtCol;
    rec.px = ax;
    rec.py = ay;
    // A vanishing scale or an unknown marker code does not reject the marker; each is replaced by
    // a usable value. Only a value that is not finite keeps the marker out.
    rec.bai = Geometry::nearZero(abai) ? 1.0 : abai;
    rec.ang = aang;
    rec.cod = inRange(acod, kMinMarkerCode, kMaxMarkerCode) ? acod : kFallbackMarkerCode;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    if (!allFinite(ax, ay, ar)) return;
    if (Geometry::radiusTooSmall(ar)) return;
    TJwwEntCircle& rec = jwwgaibu::appendRecord<kinds::Circle>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.cx = ax;
    rec.cy = ay;
    rec.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    // The angles need only be finite: equal start and end angles are accepted and stored as they
    // come.
    if (!allFinite(ax, ay, ar, asa, aea, ah, aka)) return;
    if (Geometry::radiusTooSmall(ar)) return;
    TJwwEntArc& rec = jwwgaibu::appendRecord<kinds::Arc>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.cx = ax;
    rec.cy = ay;
    rec.cr = ar;
    rec.sa = asa;
    rec.ea = aea;
    rec.he = Geometry::nearZero(ah) ? 1.0 : ah;  // a vanishing flatness means a circular arc
    rec.ka = aka;
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    if (!allFinite(ax1, ay1, ax2, ay2)) return;
    if (textKeyword(ano).empty()) ano = 0;  // a number no text kind has
    // The second pair is a direction relative to the first, not an end point, so it is compared
    // with zero and not with ax1, ay1. Start 5, 5 with direction 5, 5 is therefore valid, while
    // direction 0, 0 is rejected.
    if (Geometry::nullVector(ax2, ay2)) return;
    // Stripping serves only this test for blank text; the record gets am with its spaces intact.
    if (StripSpaces(am).empty()) return;
    TJwwEntText& rec = jwwgaibu::appendRecord<kinds::Text>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.no = ano;
    applyWorkingTextStyle(*this, rec);
    rec.x1 = ax1;
    rec.y1 = ay1;
    rec.x2 = ax2;
    rec.y2 = ay2;
    rec.st = am;
}

// Builds one record holding a line and a text, each with its own copy of the working attributes
// beside the record's own. The l values are the line's two end points; of the t values, the first
// pair is the text's position and the second its direction, as in A_Text.
void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (!allFinite(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2)) return;
    if (Geometry::coincide(lx1, ly1, lx2, ly2)) return;
    if (Geometry::nullVector(tx2, ty2)) return;
    std::u16string text = m;
    // A blank text is replaced by the measured length of the line: from 0, 0 to 3, 4 the length is
    // 5. Since coinciding ends were rejected above, this is not reached for a line without length.
    if (StripSpaces(m).empty()) {
        text = DblToText(Geometry::roundedLength(lx1, ly1, lx2, ly2));
    }
    TJwwEntDim& rec = jwwgaibu::appendRecord<kinds::Dimension>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    GetWorkAttr(rec.lin.att);
    rec.lin.CrvNo = 0;
    rec.lin.x1 = lx1;
    rec.lin.y1 = ly1;
    rec.lin.x2 = lx2;
    rec.lin.y2 = ly2;
    GetWorkAttr(rec.txt.att);
    rec.txt.no = 2;
    applyWorkingTextStyle(*this, rec.txt);
    rec.txt.x1 = tx1;
    rec.txt.y1 = ty1;
    rec.txt.x2 = tx2;
    rec.txt.y2 = ty2;
    rec.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (!allFinite(ax1, ay1, ax2, ay2)) return;
    if (Geometry::coincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntSld2& rec = jwwgaibu::appendRecord<kinds::LinearSolid>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.Color = w_SlCol;
    rec.x1 = ax1;
    rec.y1 = ay1;
    rec.x2 = ax2;
    rec.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (!allFinite(ax1, ay1, ax2, ay2, ax3, ay3)) return;
    // All three sides are tested, including the closing one from corner 3 to corner 1. A_Solid4
    // relies on this when it hands over corners that may still coincide.
    if (Geometry::coincide(ax1, ay1, ax2, ay2) || Geometry::coincide(ax2, ay2, ax3, ay3) ||
        Geometry::coincide(ax3, ay3, ax1, ay1))
        return;
    TJwwEntSld3& rec = jwwgaibu::appendRecord<kinds::TriangleSolid>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.Color = w_SlCol;
    rec.x1 = ax1;
    rec.y1 = ay1;
    rec.x2 = ax2;
    rec.y2 = ay2;
    rec.x3 = ax3;
    rec.y3 = ay3;
}

// A degenerate quadrangle becomes the triangle that is left of it, or nothing. These
// hand-overs are the appenders' own; the reader folds solids by other rules.
void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
    if (!allFinite(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4)) return;
    // Neighbouring corners that coincide leave a triangle of the other three: 0,0 0,0 4,0 4,3
    // becomes 0,0 4,0 4,3. If a further pair coincides as well, A_Solid3 rejects it, so nothing is
    // added.
    if (Geometry::coincide(ax2, ay2, ax1, ay1)) return A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
    // Corners 1 and 3 are opposite, as are 2 and 4 below. When such a pair coincides the outline
    // only runs out and back along the same lines and encloses nothing, so no triangle is handed
    // over.
    if (Geometry::coincide(ax3, ay3, ax1, ay1)) return;
    if (Geometry::coincide(ax4, ay4, ax1, ay1)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    if (Geometry::coincide(ax3, ay3, ax2, ay2)) return A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
    if (Geometry::coincide(ax4, ay4, ax2, ay2)) return;
    if (Geometry::coincide(ax4, ay4, ax3, ay3)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    TJwwEntSld4& rec = jwwgaibu::appendRecord<kinds::QuadrangleSolid>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    rec.Color = w_SlCol;
    rec.x1 = ax1;
    rec.y1 = ay1;
    rec.x2 = ax2;
    rec.y2 = ay2;
    rec.x3 = ax3;
    rec.y3 = ay3;
    rec.x4 = ax4;
    rec.y4 = ay4;
}

namespace {

// Shared by A_SolidC and A_SolidD, which use the same record type but different tables. The
// arguments must already have passed the caller's tests: nothing is checked here, and the flatness
// is stored as given, without the change to 1.0 that A_Arc makes.
void fillCircleSolid(TJwwEntSldC& rec, int color, double ax, double ay, double ar, double ah,
                     double aka, double asa, double ada, int acod) {
    rec.Color = color;
    rec.cx = ax;
    rec.cy = ay;
    rec.cr = ar;
    rec.he = ah;
    rec.ka = aka;
    rec.sa = asa;
    rec.da = ada;
    rec.fl = acod;
}

// The ring counterpart, shared by A_SolidO and A_SolidG. It has the second radius ri where the
// circle record has the code fl.
void fillRingSolid(TJwwEntSldD& rec, int color, double ax, double ay, double ar, double ah,
                   double aka, double asa, double ada, double ari) {
    rec.Color = color;
    rec.cx = ax;
    rec.cy = ay;
    rec.cr = ar;
    rec.he = ah;
    rec.ka = aka;
    rec.sa = asa;
    rec.da = ada;
    rec.ri = ari;
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    if (!allFinite(ax, ay, ar, ah, aka, asa, ada)) return;
    if (Geometry::circleRejected(ar, ah)) return;
    // An unlisted code rejects the whole solid, unlike A_Mark, which substitutes a fallback code.
    if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
    TJwwEntSldC& rec = jwwgaibu::appendRecord<kinds::CircleSolid>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    fillCircleSolid(rec, w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    if (!allFinite(ax, ay, ar, ah, aka, asa, ada)) return;
    if (Geometry::circleRejected(ar, ah)) return;
    // Narrower than in A_SolidC: 5 and -1 are refused for this kind.
    if (acod != 0 && acod != 100) return;
    TJwwEntSldC& rec = jwwgaibu::appendRecord<kinds::CircumferenceSolid>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    fillCircleSolid(rec, w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (!allFinite(ax, ay, ar, ah, aka, asa, ada, ari)) return;
    // The two radii are passed side by side here, while in the parameter list ari comes last; keep
    // the order when changing either.
    if (Geometry::ringRejected(ar, ari, ah)) return;
    TJwwEntSldD& rec = jwwgaibu::appendRecord<kinds::RingSolid1>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    fillRingSolid(rec, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (!allFinite(ax, ay, ar, ah, aka, asa, ada, ari)) return;
    if (Geometry::ringRejected(ar, ari, ah)) return;
    // Apart from the table chosen here, the steps match A_SolidO, so a change to the tests or the
    // filling of one usually belongs in both.
    TJwwEntSldD& rec = jwwgaibu::appendRecord<kinds::RingSolid2>(*this, &TJGdata::AddEntNo);
    GetWorkAttr(rec.att);
    fillRingSolid(rec, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}
