// Builds the preview scene from the exchange data: one or more shapes per stored entity, in
// the host's colours, and the extent of all of them.

#include "preview_scene.h"

#include <algorithm>         // std::max, std::min
#include <cmath>             // trigonometry, std::isfinite
#include <initializer_list>  // the points of a shape
#include <numbers>           // pi
#include <span>              // points without a vector
#include <utility>           // std::move

#include "JwwGaibu.h"
#include "tovrek_entity_kinds.h"  // the table and name of each kind
#include "tovrek_host_colours.h"  // colours by number, kSolidColour
#include "tovrek_unicode.h"       // isLowSurrogate

namespace tovrek::preview {

namespace {

namespace kinds = tovrek::kinds;

constexpr double kPi = std::numbers::pi;
constexpr double kMaxDegreesPerSegment = 3.0;
constexpr int kMinSegments = 4;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

bool finite(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(),
                       [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

bool samePoint(Point a, Point b) {
    return std::abs(a.x - b.x) <= 1e-9 && std::abs(a.y - b.y) <= 1e-9;
}

// Colour of a solid: colour number 10 means the RGB value stored with it.
Rgb solidColour(const TJwwEntAttr& att, int rgbValue) {
    return att.Col == tovrek::kSolidColour ? colourOfRgbValue(rgbValue) : colourOfNumber(att.Col);
}

// The sweep of a circular solid: the host gives the start angle and the swept angle; no
// sweep (or a whole turn or more) is the whole ellipse.
double solidSweep(double da) {
    return (da == 0.0 || std::abs(da) >= 360.0) ? 360.0 : da;
}

// Text sizes are paper millimetres. In a file of real dimensions the coordinates are real
// millimetres, so a text is as large as its size times the scale of its layer group.
double textScale(const TJGdata& jg, const TJwwEntAttr& att) {
    if (jg.Zusun || att.LGrp < 0 || att.LGrp >= static_cast<int>(jg.LGrpScale.size())) return 1.0;
    const double scale = jg.LGrpScale[static_cast<std::size_t>(att.LGrp)];
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// A whole colour mixed three parts in four with white.
Rgb faded(Rgb c) {
    auto channel = [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - (255 - v) / 4); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Whether the parametric angle lies on the arc from start over sweep (either direction).
bool onArc(double angle, double start, double sweep) {
    const double from = sweep >= 0.0 ? start : start + sweep;
    double d = std::fmod(angle - from, 360.0);
    if (d < 0.0) d += 360.0;
    return d <= std::abs(sweep);
}

// Builds the shapes of a part of the order index and hands them on one by one; without a
// sink it only measures. A shape is held back until the next one starts, since the next
// segment of a polyline may still join it.
class SceneBuilder {
public:
    SceneBuilder(const TJGdata& jg, const SceneOptions& options, const ShapeSink* sink)
        : jg_(jg), options_(options), sink_(sink) {}

    Extent build() {
        const int n = std::min(jg_.EntN, static_cast<int>(jg_.EntNo.size()));
        const int end = std::min(n, options_.endEntity);
        for (int i = std::max(0, options_.firstEntity); i < end; ++i) addEntity(i, jg_.EntNo[i]);
        flush();
        return extent_;
    }

private:
    void addEntity(int index, const TJwwEntNo& e) {
        index_ = index;
        tovrek::withKind(e.yn, [&](auto kind) {
            if (const auto* r = kind.recordAt(jg_, e.no)) draw(kind, *r);
        });
    }

    // ---- The shapes of each kind ----------------------------------------------------------

    void draw(kinds::Line, const TJwwEntLine& r) { addLine(r); }

    void draw(kinds::Circle k, const TJwwEntCircle& r) {
        addArc(k.code, colourOfNumber(r.att.Col), false, {r.cx, r.cy, r.cr, 1.0, 0.0, 0.0, 360.0});
    }

    void draw(kinds::Arc k, const TJwwEntArc& r) {
        addArc(k.code, colourOfNumber(r.att.Col), false,
               {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, sweepBetween(r.sa, r.ea)});
    }

    void draw(kinds::Text k, const TJwwEntText& r) { addText(k.code, r); }

    void draw(kinds::Point k, const TJwwEntPnt& r) {
        addMark(k.code, colourOfNumber(r.att.Col), {r.px, r.py}, 0, 0.0);
    }

    void draw(kinds::Marker k, const TJwwEntMark& r) {
        addMark(k.code, colourOfNumber(r.att.Col), {r.px, r.py}, r.cod, r.ang);
    }

    void draw(kinds::Dimension k, const TJwwEntDim& r) {
        addPolyline(k.code, colourOfNumber(r.lin.att.Col), false,
                    {{r.lin.x1, r.lin.y1}, {r.lin.x2, r.lin.y2}});
        addText(k.code, r.txt);
    }

    void draw(kinds::Block k, const TJwwEntBlk& r) {
        addMark(k.code, colourOfNumber(r.att.Col), {r.px, r.py}, 0, 0.0);
    }

    void draw(kinds::LinearSolid k, const TJwwEntSld2& r) {
        addPolyline(k.code, solidColour(r.att, r.Color), true, {{r.x1, r.y1}, {r.x2, r.y2}});
    }

    void draw(kinds::TriangleSolid k, const TJwwEntSld3& r) {
        addPolygon(k.code, solidColour(r.att, r.Color), {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}});
    }

    void draw(kinds::QuadrangleSolid k, const TJwwEntSld4& r) {
        addPolygon(k.code, solidColour(r.att, r.Color),
                   {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}, {r.x4, r.y4}});
    }

    // A filled sector of the ellipse (the whole ellipse when the sweep is a whole turn).
    void draw(kinds::CircleSolid k, const TJwwEntSldC& r) {
        const Ellipse e{r.cx, r.cy, r.cr, r.he, r.ka, r.sa, solidSweep(r.da)};
        const bool sector = e.sweep != 360.0;
        if (!addArcExtent(e)) return;
        if (sector) extent_.add({r.cx, r.cy});
        if (!sink_) return;
        std::vector<Point> points = sample(e);
        if (sector) points.insert(points.begin(), Point{r.cx, r.cy});
        addFilled(k.code, solidColour(r.att, r.Color), std::move(points));
    }

    void draw(kinds::CircumferenceSolid k, const TJwwEntSldC& r) {
        addArc(k.code, solidColour(r.att, r.Color), true,
               {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, solidSweep(r.da)});
    }

    void draw(kinds::RingSolid1 k, const TJwwEntSldD& r) { addRingSolid(k.code, r); }
    void draw(kinds::RingSolid2 k, const TJwwEntSldD& r) { addRingSolid(k.code, r); }

    // Segments of one polyline follow each other in the order index; they join into one
    // shape while each starts where the previous one ended.
    void addLine(const TJwwEntLine& r) {
        const Point a{r.x1, r.y1}, b{r.x2, r.y2};
        const Rgb colour = colourOfNumber(r.att.Col);
        if (r.CrvNo > 0 && r.CrvNo == lastCrvNo_ && lastShapeIsOpenLine_ && hasPending_) {
            Shape& last = pending_;
            if (last.colour == colour && samePoint(last.points.back(), a) && finite({&b, 1})) {
                last.points.push_back(b);
                extent_.add(b);
                return;
            }
        }
        lastShapeIsOpenLine_ = addPolyline(tovrek::JwwKind::Line, colour, false, {a, b});
        lastCrvNo_ = r.CrvNo;
    }

    void addText(int kind, const TJwwEntText& r) {
        const Point origin{r.x1, r.y1};
        const double scale = textScale(jg_, r.att);
        const double height = r.mh * scale;
        const double length = textLineLength(r.st, r.mw, r.md) * scale;
        const double angle =
            (r.x2 == 0.0 && r.y2 == 0.0) ? 0.0 : std::atan2(r.y2, r.x2) * 180.0 / kPi;
        // The text's box: along the direction for its length, across it for its height.
        const double a = radians(angle);
        const Point along{std::cos(a) * length, std::sin(a) * length};
        const Point across{-std::sin(a) * height, std::cos(a) * height};
        const Point box[] = {origin,
                             {origin.x + along.x, origin.y + along.y},
                             {origin.x + along.x + across.x, origin.y + along.y + across.y},
                             {origin.x + across.x, origin.y + across.y}};
        if (!finite(box) || !std::isfinite(height) || !std::isfinite(length)) return;
        for (Point p : box) extent_.add(p);
        if (!sink_) {
            lastShapeIsOpenLine_ = false;
            return;
        }
        Shape s = base(kind, Geometry::Text, colourOfNumber(r.att.Col));
        s.points = {origin};
        s.text = r.st;
        s.textHeight = height;
        s.textLength = length;
        s.angleDegrees = angle;
        push(std::move(s));
    }

    void addMark(int kind, Rgb colour, Point at, int code, double angle) {
        if (!sink_) {
            lastShapeIsOpenLine_ = false;
            if (finite({&at, 1})) extent_.add(at);
            return;
        }
        Shape s = base(kind, Geometry::Mark, colour);
        s.points = {at};
        s.markerCode = code;
        s.angleDegrees = std::isfinite(angle) ? angle : 0.0;
        if (!finite(s.points)) return;
        extent_.add(at);
        push(std::move(s));
    }

    bool addPolyline(int kind, Rgb colour, bool bold, std::initializer_list<Point> points) {
        if (!sink_) return addExtentOnly(points);
        Shape s = base(kind, Geometry::Polyline, colour);
        s.bold = bold;
        s.points = std::move(points);
        return addPoints(std::move(s));
    }

    void addPolygon(int kind, Rgb colour, std::initializer_list<Point> points) {
        if (!sink_) {
            addExtentOnly(points);
            return;
        }
        Shape s = base(kind, Geometry::Polygon, colour);
        s.points = std::move(points);
        addPoints(std::move(s));
    }

    struct Ellipse {
        double cx, cy, r, flatness, tilt, start, sweep;
    };

    std::vector<Point> sample(const Ellipse& e) const {
        return sampleArc(e.cx, e.cy, e.r, e.flatness, e.tilt, e.start, e.sweep,
                         options_.arcTolerance);
    }

    // The exact extent of an arc: its ends, and the points where x or y turns, where they
    // lie on it. False when any of them is not finite (the arc is then not drawn either).
    bool addArcExtent(const Ellipse& e) {
        if (!std::isfinite(e.start) || !std::isfinite(e.sweep)) return false;
        const double sweep = std::clamp(e.sweep, -360.0, 360.0);
        if (std::abs(sweep) == 360.0 && e.tilt == 0.0) {
            // A whole untilted ellipse: its box, the same values the turning points give.
            const double rx = std::abs(e.r), ry = std::abs(e.r * e.flatness);
            const Point low{e.cx - rx, e.cy - ry}, high{e.cx + rx, e.cy + ry};
            const Point corners[] = {low, high};
            if (!finite(corners)) return false;
            extent_.add(low);
            extent_.add(high);
            return true;
        }
        const double k = radians(e.tilt), cosK = std::cos(k), sinK = std::sin(k);
        const double f = e.flatness;
        auto at = [&](double degrees) {
            const double t = radians(degrees);
            const double u = e.r * std::cos(t), v = e.r * f * std::sin(t);
            return Point{e.cx + u * cosK - v * sinK, e.cy + u * sinK + v * cosK};
        };
        const double turnX = std::atan2(-f * sinK, cosK) * 180.0 / kPi;
        const double turnY = std::atan2(f * cosK, sinK) * 180.0 / kPi;
        std::vector<Point> points{at(e.start), at(e.start + sweep)};
        for (double turn : {turnX, turnX + 180.0, turnY, turnY + 180.0})
            if (onArc(turn, e.start, sweep)) points.push_back(at(turn));
        if (!finite(points)) return false;
        for (Point p : points) extent_.add(p);
        return true;
    }

    void addArc(int kind, Rgb colour, bool bold, const Ellipse& e) {
        if (!addArcExtent(e) || !sink_) return;
        Shape s = base(kind, Geometry::Polyline, colour);
        s.bold = bold;
        if (options_.wholeEllipses && std::abs(e.sweep) >= 360.0) {
            // Where the ends meet, the start angle no longer matters.
            s.geometry = Geometry::Ellipse;
            s.points = {{e.cx, e.cy}};
            s.radiusX = std::abs(e.r);
            s.radiusY = std::abs(e.r * e.flatness);
            s.angleDegrees = e.tilt;
            if (std::isfinite(s.radiusY) && std::isfinite(e.tilt)) push(std::move(s));
            return;
        }
        s.points = sample(e);
        if (!s.points.empty() && finite(s.points)) push(std::move(s));
    }

    // The band between the outer and the inner ellipse: the outer arc forward, the inner
    // arc back. For a whole ring the two meet along one seam, and the opposite windings
    // leave the inside unfilled.
    void addRingSolid(int kind, const TJwwEntSldD& r) {
        const Ellipse outer{r.cx, r.cy, r.cr, r.he, r.ka, r.sa, solidSweep(r.da)};
        Ellipse inner = outer;
        inner.r = r.ri;
        if (!addArcExtent(outer) || !addArcExtent(inner) || !sink_) return;
        std::vector<Point> points = sample(outer);
        std::vector<Point> back = sample(inner);
        points.insert(points.end(), back.rbegin(), back.rend());
        addFilled(kind, solidColour(r.att, r.Color), std::move(points));
    }

    // A polygon whose extent was added already.
    void addFilled(int kind, Rgb colour, std::vector<Point> points) {
        if (points.empty() || !finite(points)) return;
        Shape s = base(kind, Geometry::Polygon, colour);
        s.points = std::move(points);
        push(std::move(s));
    }

    // What addPoints adds to the extent, when no shape is handed on.
    bool addExtentOnly(std::span<const Point> points) {
        lastShapeIsOpenLine_ = false;
        if (points.empty() || !finite(points)) return false;
        for (Point p : points) extent_.add(p);
        return true;
    }

    bool addPoints(Shape s) {
        if (s.points.empty() || !finite(s.points)) return false;
        for (Point p : s.points) extent_.add(p);
        push(std::move(s));
        return true;
    }

    Shape base(int kind, Geometry geometry, Rgb colour) const {
        Shape s;
        s.kind = kind;
        s.geometry = geometry;
        s.colour = options_.faded ? faded(colour) : colour;
        s.entityIndex = index_;
        return s;
    }

    void push(Shape s) {
        lastShapeIsOpenLine_ = false;
        if (!sink_) return;
        flush();
        pending_ = std::move(s);
        hasPending_ = true;
    }

    void flush() {
        if (!hasPending_) return;
        (*sink_)(pending_);
        hasPending_ = false;
    }

    const TJGdata& jg_;
    const SceneOptions& options_;
    const ShapeSink* sink_;
    Extent extent_;
    Shape pending_;
    bool hasPending_ = false;
    int index_ = -1;
    int lastCrvNo_ = 0;
    bool lastShapeIsOpenLine_ = false;
};

}  // namespace

Rgb colourOfNumber(int colourNumber) {
    const tovrek::HostColour* c = tovrek::hostColour(colourNumber);
    return c ? Rgb{c->r, c->g, c->b} : Rgb{};
}

Rgb colourOfRgbValue(int value) {
    const auto v = static_cast<unsigned>(value);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

void Extent::add(Point p) {
    if (empty) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        empty = false;
        return;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
}

std::vector<Point> ellipseOutline(const Shape& ellipse, double tolerance) {
    if (ellipse.points.empty()) return {};
    const Point c = ellipse.points[0];
    const double flatness = ellipse.radiusX > 0.0 ? ellipse.radiusY / ellipse.radiusX : 1.0;
    return sampleArc(c.x, c.y, ellipse.radiusX, flatness, ellipse.angleDegrees, 0.0, 360.0,
                     tolerance);
}

double sweepBetween(double startDegrees, double endDegrees) {
    if (!std::isfinite(startDegrees) || !std::isfinite(endDegrees)) return 360.0;
    double sweep = std::fmod(endDegrees - startDegrees, 360.0);
    if (sweep <= 0.0) sweep += 360.0;
    return sweep;
}

std::vector<Point> sampleArc(double cx, double cy, double r, double flatness, double tilt,
                             double startDegrees, double sweepDegrees, double tolerance) {
    if (!std::isfinite(sweepDegrees) || !std::isfinite(startDegrees)) return {};
    sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
    // A chord over the angle a strays r (1 - cos(a / 2)) from a circle of radius r; the
    // larger radius of an ellipse bounds it.
    double step = kMaxDegreesPerSegment;
    const double largest = std::abs(r) * std::max(1.0, std::abs(flatness));
    if (tolerance > 0.0 && largest > 0.0 && std::isfinite(largest)) {
        const double cosHalf = 1.0 - tolerance / largest;
        step = cosHalf <= -1.0 ? 360.0 : std::max(step, 2.0 * std::acos(cosHalf) * 180.0 / kPi);
    }
    const int segments =
        std::max(kMinSegments, static_cast<int>(std::ceil(std::abs(sweepDegrees) / step)));
    const double k = radians(tilt), cosK = std::cos(k), sinK = std::sin(k);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = radians(i == segments ? startDegrees + sweepDegrees
                                               : startDegrees + sweepDegrees * i / segments);
        const double u = r * std::cos(t), v = r * flatness * std::sin(t);
        points.push_back({cx + u * cosK - v * sinK, cy + u * sinK + v * cosK});
    }
    return points;
}

double textLineLength(std::u16string_view text, double charWidth, double spacing) {
    double length = 0.0;
    int characters = 0;
    for (char16_t c : text) {
        if (tovrek::isLowSurrogate(c)) continue;  // second half: counted already
        const bool half = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
        length += half ? charWidth / 2.0 : charWidth;
        ++characters;
    }
    if (characters > 1) length += spacing * (characters - 1);
    return length;
}

Extent forEachShape(const TJGdata& jg, const SceneOptions& options, const ShapeSink& sink) {
    return SceneBuilder(jg, options, &sink).build();
}

Extent sceneExtent(const TJGdata& jg, const SceneOptions& options) {
    return SceneBuilder(jg, options, nullptr).build();
}

Scene buildScene(const TJGdata& jg) {
    Scene scene;
    scene.extent = forEachShape(jg, {}, [&scene](const Shape& s) { scene.shapes.push_back(s); });
    return scene;
}

Marks marksOf(const TJGdata& jg) {
    Marks marks;
    for (int k = 1; k < static_cast<int>(jg.IPoints.size()); ++k) {
        const TJwwIndPoint& p = jg.IPoints[static_cast<std::size_t>(k)];
        if (p.flg && std::isfinite(p.x) && std::isfinite(p.y))
            marks.points.push_back({k, {p.x, p.y}});
    }
    const std::vector<Point> corners{{jg.AreaX1, jg.AreaY1}, {jg.AreaX2, jg.AreaY2}};
    const bool none = jg.AreaX1 == 0.0 && jg.AreaY1 == 0.0 && jg.AreaX2 == 0.0 && jg.AreaY2 == 0.0;
    if (!none && finite(corners))
        for (Point p : corners) marks.range.add(p);
    return marks;
}

Extent pictureExtent(const Picture& picture) {
    Extent extent;
    auto join = [&extent](const Extent& e) {
        if (e.empty) return;
        extent.add({e.minX, e.minY});
        extent.add({e.maxX, e.maxY});
    };
    if (picture.data)
        for (const Picture::Layer& layer : picture.layers)
            join(sceneExtent(*picture.data, layer.options));
    if (picture.drawPoints)
        for (const IndicatedPoint& p : picture.marks.points) extent.add(p.at);
    if (picture.drawRange) join(picture.marks.range);
    return extent;
}

double arcToleranceFor(const Viewport& viewport) {
    constexpr double kTenthOfAPixel = 0.1;
    return viewport.scale > 0.0 ? kTenthOfAPixel / viewport.scale : 0.0;
}

std::vector<Point> pictureOutline(const Viewport& viewport, const std::vector<Point>& points) {
    constexpr double kHalfPixel = 0.5;
    std::vector<Point> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p = viewport.toPicture(points[i]);
        const bool last = i + 1 == points.size();
        if (!out.empty() && !last && std::abs(p.x - out.back().x) < kHalfPixel &&
            std::abs(p.y - out.back().y) < kHalfPixel)
            continue;
        out.push_back(p);
    }
    return out;
}

Viewport fitViewport(const Extent& extent, int longestSide, int margin) {
    // Centre and half sides, taken from halves so that no sum overflows.
    Extent e = extent;
    if (e.empty || !std::isfinite(e.minX) || !std::isfinite(e.minY) || !std::isfinite(e.maxX) ||
        !std::isfinite(e.maxY))
        e = Extent{0.0, 0.0, 1.0, 1.0, false};
    const double cx = e.minX / 2 + e.maxX / 2, cy = e.minY / 2 + e.maxY / 2;
    double hx = e.maxX / 2 - e.minX / 2, hy = e.maxY / 2 - e.minY / 2;
    if (hx == 0.0 && hy == 0.0) hx = hy = 0.5;
    // Far from the origin a tiny extent would give positions no double can tell apart.
    constexpr double kRelative = 1e-12, kSmallest = 1e-150;
    const double half =
        std::max({hx, hy, std::abs(cx) * kRelative, std::abs(cy) * kRelative, kSmallest});
    margin = std::max(0, margin);
    const double available = std::max(1, longestSide - 2 * margin);
    Viewport v;
    v.scale = available / 2 / half;
    v.width = static_cast<int>(std::lround(2 * (hx * v.scale))) + 2 * margin;
    v.height = static_cast<int>(std::lround(2 * (hy * v.scale))) + 2 * margin;
    v.offsetX = margin + hx * v.scale - cx * v.scale;
    v.offsetY = margin + hy * v.scale + cy * v.scale;
    return v;
}

}  // namespace tovrek::preview
