// Entity commands: the S_ commands that queue one entity each for the host to draw (lines,
// polylines, points, markers, circles, arcs, texts, dimensions, solids), and the polyline
// buffer t_PLine. Each command tests its geometry first and queues nothing at all for a
// degenerate entity or one with a value that is no finite number (NaN, an infinity). They neither
// read nor change any attribute state.

#include <algorithm>  // std::min
#include <cstddef>    // std::size_t

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "command_text.h"
#include "entity_kinds.h"    // the text keywords
#include "geometry_tests.h"  // coincide, radiusTooSmall ...
#include "value_limits.h"    // marker codes

namespace {

using namespace jwwgaibu;  // value limits, text keywords
using Geometry = CommandGeometry;

// The command of a text kind; a number no text kind has writes text kind 0, "ch".
std::u16string_view textCommandKeyword(int no) {
    const std::u16string_view keyword = jwwgaibu::textKeyword(no);
    return keyword.empty() ? jwwgaibu::textKeyword(0) : keyword;
}

// The head of a text: its command, which ends with a blank and a double quote; the text
// itself is the entry after it, and the file writer puts both on one line.
void queueTextHead(TJGdata& d, std::u16string_view keyword, double x1, double y1, double x2,
                   double y2) {
    CommandLine line(keyword);
    line.add(u" ");
    line.addNumbers({x1, y1, x2, y2});
    line.add(u" \"");
    queueEntry(d, line.text());
}

}  // namespace

// ---- Lines and polylines ------------------------------------------------------------------

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (!allFinite(x1, y1, x2, y2)) return;
    if (Geometry::coincide(x1, y1, x2, y2)) return;
    queueCommand(*this, u"", {x1, y1, x2, y2});
}

void TJGdata::S_PLineStart() {
    SendMem(u"pl");
}

void TJGdata::S_PLineEnd() {
    SendMem(u"#");
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    if (!allFinite(px1, py1, px2, py2)) return;
    // Trust the count only as far as the buffer reaches: both fields are public.
    const std::size_t kept =
        t_PLineN > 0 ? std::min(static_cast<std::size_t>(t_PLineN), t_PLine.size()) : 0;
    t_PLine.resize(kept + 1);
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
    t_PLineN = static_cast<int>(kept + 1);
}

void TJGdata::S_PLine() {
    if (t_PLineN <= 0) return;
    const std::size_t n = std::min(static_cast<std::size_t>(t_PLineN), t_PLine.size());
    if (n == 0) return;
    if (n == 1) {
        S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
        return;
    }
    S_PLineStart();
    for (std::size_t i = 0; i < n; ++i) {
        const TJwwPLine& s = t_PLine[i];
        S_Line(s.x1, s.y1, s.x2, s.y2);
    }
    S_PLineEnd();
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

// ---- Points, markers, circles, arcs -------------------------------------------------------

void TJGdata::S_Ten(double x, double y) {
    if (!allFinite(x, y)) return;
    queueCommand(*this, u"pt ", {x, y});
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    if (!allFinite(x, y, bai, ang)) return;
    if (!inRange(cod, kMinMarkerCode, kMaxMarkerCode)) cod = kFallbackMarkerCode;
    if (Geometry::nearZero(bai)) bai = 1.0;
    queueCommand(*this, u"pt ", {x, y, bai, ang}, cod);
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (!allFinite(x, y, r)) return;
    if (Geometry::radiusTooSmall(r)) return;
    queueCommand(*this, u"ci ", {x, y, r});
}

// All seven fields always, a full circle included: the host tells arcs from circles by count.
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (!allFinite(x, y, r, sa, ea, h, ka)) return;
    if (Geometry::circleRejected(r, h)) return;
    queueCommand(*this, u"ci ", {x, y, r, sa, ea, h, ka});
}

// ---- Texts and dimensions -----------------------------------------------------------------

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (!allFinite(x1, y1, x2, y2)) return;
    if (Geometry::nullVector(x2, y2)) return;
    if (isBlankText(m)) return;
    queueTextHead(*this, textCommandKeyword(no), x1, y1, x2, y2);
    SendMem(m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (!allFinite(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2)) return;
    if (Geometry::coincide(lx1, ly1, lx2, ly2)) return;
    if (Geometry::nullVector(tx2, ty2)) return;
    // The host takes a "cs" text right after "msg" and a plain line as that line's text.
    SendMem(u"msg");
    queueCommand(*this, u"", {lx1, ly1, lx2, ly2});
    queueTextHead(*this, u"cs", tx1, ty1, tx2, ty2);
    if (isBlankText(m)) {
        SendMem(DblToText(Geometry::roundedLength(lx1, ly1, lx2, ly2)));
    } else {
        SendMem(m);
    }
}

// ---- Solids -------------------------------------------------------------------------------
// No solid line carries a colour: it comes from the colour lines queued before it.

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (!allFinite(x1, y1, x2, y2)) return;
    if (Geometry::coincide(x1, y1, x2, y2)) return;
    queueCommand(*this, u"sl ", {x1, y1, x2, y2});
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!allFinite(x1, y1, x2, y2, x3, y3)) return;
    if (Geometry::coincide(x1, y1, x2, y2) || Geometry::coincide(x2, y2, x3, y3) ||
        Geometry::coincide(x3, y3, x1, y1))
        return;
    queueCommand(*this, u"sl ", {x1, y1, x2, y2, x3, y3});
}

// A quadrangle with one doubled corner becomes the triangle of the other three; one whose
// diagonal corners meet is no area at all.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    if (!allFinite(x1, y1, x2, y2, x3, y3, x4, y4)) return;
    if (Geometry::coincide(x2, y2, x1, y1)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (Geometry::coincide(x3, y3, x1, y1)) return;
    if (Geometry::coincide(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (Geometry::coincide(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (Geometry::coincide(x4, y4, x2, y2)) return;
    if (Geometry::coincide(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    queueCommand(*this, u"sl ", {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    if (!allFinite(x, y, r, h, ka, sa, da)) return;
    if (Geometry::circleRejected(r, h)) return;
    if (cod != 0 && cod != 5 && cod != 100 && cod != -1) return;
    queueCommand(*this, u"sc ", {x, y, r, h, ka, sa, da}, cod);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    if (!allFinite(x, y, r, h, ka, sa, da)) return;
    if (Geometry::circleRejected(r, h)) return;
    if (cod != 0 && cod != 100) return;
    queueCommand(*this, u"se ", {x, y, r, h, ka, sa, da}, cod);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (!allFinite(x, y, r, h, ka, sa, da, ri)) return;
    if (Geometry::ringRejected(r, ri, h)) return;
    queueCommand(*this, u"so ", {x, y, r, h, ka, sa, da, ri});
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (!allFinite(x, y, r, h, ka, sa, da, ri)) return;
    if (Geometry::ringRejected(r, ri, h)) return;
    queueCommand(*this, u"sg ", {x, y, r, h, ka, sa, da, ri});
}
