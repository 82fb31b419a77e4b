// Entity commands: the S_ commands that queue one entity each for the host to draw (lines,
// polylines, points, markers, circles, arcs, texts, dimensions, solids), and the polyline
// buffer t_PLine. Each command tests its geometry first and queues nothing at all for a
// degenerate entity. They neither read nor change any attribute state.

#include <algorithm>  // std::min
#include <cmath>      // std::fabs, std::trunc on long double
#include <cstddef>    // std::size_t

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "command_text.h"
#include "entity_kinds.h"  // the text keywords

namespace {

// The geometry tolerance. Differences are formed and compared in extended precision, so a
// difference of exactly the double 1e-10 is not below it.
constexpr long double kTolerance = 1e-10L;

long double diff(double a, double b) {
    return static_cast<long double>(a) - static_cast<long double>(b);
}

// Strictly below the tolerance in both directions.
bool coincide(double xa, double ya, double xb, double yb) {
    return std::fabs(diff(xa, xb)) < kTolerance && std::fabs(diff(ya, yb)) < kTolerance;
}

bool nearZero(double v) {
    return std::fabs(static_cast<long double>(v)) <= kTolerance;
}

bool nullVector(double x, double y) {
    return nearZero(x) && nearZero(y);
}

bool radiusTooSmall(double r) {
    return static_cast<long double>(r) <= kTolerance;
}

// The flatness of arcs and circle solids must not vanish.
bool badCircle(double r, double h) {
    return radiusTooSmall(r) || nearZero(h);
}

// A ring needs an inner radius above the tolerance and below the outer radius by more.
bool badRing(double r, double ri, double h) {
    return radiusTooSmall(r) || radiusTooSmall(ri) ||
           static_cast<long double>(ri) >= static_cast<long double>(r) - kTolerance || nearZero(h);
}

// The command of a text kind; a number no text kind has writes text kind 0, "ch".
std::u16string_view textCommandKeyword(int no) {
    const std::u16string_view keyword = jwwgaibu::textKeyword(no);
    return keyword.empty() ? jwwgaibu::textKeyword(0) : keyword;
}

// A dimension line's length, rounded to a multiple of the tolerance in extended precision
// and stored as a double before it is written.
double roundedLength(double lx1, double ly1, double lx2, double ly2) {
    const long double length = PointDistance(lx1, ly1, lx2, ly2);
    return static_cast<double>(std::trunc(length / kTolerance + 0.5L) * kTolerance);
}

// The two entries of a text: its command, which ends with a blank and a double quote, and
// the text itself; the file writer puts them on one line.
std::u16string textCommand(std::u16string_view keyword, double x1, double y1, double x2,
                           double y2) {
    return jwwgaibu::commandLine(keyword, {x1, y1, x2, y2}) + u" \"";
}

}  // namespace

// ---- Lines and polylines ------------------------------------------------------------------

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (coincide(x1, y1, x2, y2)) return;
    SendMem(jwwgaibu::commandLine(u"", {x1, y1, x2, y2}));
}

void TJGdata::S_PLineStart() {
    SendMem(u"pl");
}

void TJGdata::S_PLineEnd() {
    SendMem(u"#");
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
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
    SendMem(jwwgaibu::commandLine(u"pt ", {x, y}));
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    if (cod < -7 || cod > 11) cod = -3;
    if (nearZero(bai)) bai = 1.0;
    SendMem(jwwgaibu::commandLine(u"pt ", {x, y, bai, ang}) + u' ' + IntToText(cod));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (radiusTooSmall(r)) return;
    SendMem(jwwgaibu::commandLine(u"ci ", {x, y, r}));
}

// All seven fields always, a full circle included: the host tells arcs from circles by count.
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (badCircle(r, h)) return;
    SendMem(jwwgaibu::commandLine(u"ci ", {x, y, r, sa, ea, h, ka}));
}

// ---- Texts and dimensions -----------------------------------------------------------------

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (nullVector(x2, y2)) return;
    if (StripSpaces(m).empty()) return;
    SendMem(textCommand(std::u16string(textCommandKeyword(no)) + u' ', x1, y1, x2, y2));
    SendMem(m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (coincide(lx1, ly1, lx2, ly2)) return;
    if (nullVector(tx2, ty2)) return;
    const std::u16string text = StripSpaces(m).empty()
                                    ? DblToText(roundedLength(lx1, ly1, lx2, ly2))
                                    : m;
    // The host takes a "cs" text right after "msg" and a plain line as that line's text.
    SendMem(u"msg");
    SendMem(jwwgaibu::commandLine(u"", {lx1, ly1, lx2, ly2}));
    SendMem(textCommand(u"cs ", tx1, ty1, tx2, ty2));
    SendMem(text);
}

// ---- Solids -------------------------------------------------------------------------------
// No solid line carries a colour: it comes from the colour lines queued before it.

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (coincide(x1, y1, x2, y2)) return;
    SendMem(jwwgaibu::commandLine(u"sl ", {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (coincide(x1, y1, x2, y2) || coincide(x2, y2, x3, y3) || coincide(x3, y3, x1, y1)) return;
    SendMem(jwwgaibu::commandLine(u"sl ", {x1, y1, x2, y2, x3, y3}));
}

// A quadrangle with one doubled corner becomes the triangle of the other three; one whose
// diagonal corners meet is no area at all.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    if (coincide(x2, y2, x1, y1)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (coincide(x3, y3, x1, y1)) return;
    if (coincide(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (coincide(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (coincide(x4, y4, x2, y2)) return;
    if (coincide(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    SendMem(jwwgaibu::commandLine(u"sl ", {x1, y1, x2, y2, x3, y3, x4, y4}));
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    if (badCircle(r, h)) return;
    if (cod != 0 && cod != 5 && cod != 100 && cod != -1) return;
    SendMem(jwwgaibu::commandLine(u"sc ", {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    if (badCircle(r, h)) return;
    if (cod != 0 && cod != 100) return;
    SendMem(jwwgaibu::commandLine(u"se ", {x, y, r, h, ka, sa, da}) + u' ' + IntToText(cod));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (badRing(r, ri, h)) return;
    SendMem(jwwgaibu::commandLine(u"so ", {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (badRing(r, ri, h)) return;
    SendMem(jwwgaibu::commandLine(u"sg ", {x, y, r, h, ka, sa, da, ri}));
}
