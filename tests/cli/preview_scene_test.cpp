// The preview's geometry: colours, arc sampling, text layout, the shapes of every entity
// kind, the extent and the fit into the picture; and the SVG it writes, which must always be
// XML with finite numbers (the fuzz target's check, replayed on its inputs).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "preview_invariants.h"
#include "preview_scene.h"
#include "svg_writer.h"
#include "test_util.h"
#include "xml_check.h"

using namespace tovrek::preview;

namespace {

namespace kinds = jwwgaibu::kinds;

// Stores a record in the table of its kind and in the order index, as the reader does.
template <class Kind>
void store(TJGdata& jg, const typename Kind::Record& record) {
    // The index entry is built from the kind's count before that count goes up, so it holds the
    // zero-based position the record is about to take in its table. The first line of an empty
    // drawing gets {Kind::code, 0}. Pushing the entry after the increment would make it point one
    // past the record.
    jg.EntNo.push_back({Kind::code, Kind::count(jg)});
    ++jg.EntN;
    Kind::table(jg).push_back(record);
    // Count and table length must stay equal, because the next call takes the count as the new
    // record's position. Tests that want a broken index edit EntNo and EntN by hand instead.
    ++Kind::count(jg);
}

// Sets the colour number and leaves the other attributes, such as the layer group, at their
// defaults.
TJwwEntAttr colour(int col) {
    TJwwEntAttr a;
    a.Col = col;
    return a;
}

// The defaults give a free line, as curve number 0 belongs to no polyline, in colour 2, which the
// colour table maps to black.
TJwwEntLine line(double x1, double y1, double x2, double y2, int crv = 0, int col = 2) {
    TJwwEntLine l;
    l.att = colour(col);
    l.CrvNo = crv;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Extents built from this value test overflow: the width from -kHuge to kHuge is twice the largest
// double and becomes infinity if it is subtracted directly.
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The angles sa, ea and ka are in degrees. The arc runs from sa to ea, he scales the second axis
// against the radius r, and ka tilts the whole ellipse. Equal start and end angles mean a full
// turn, not an empty arc.
TJwwEntArc arc(double cx, double cy, double r, double sa, double ea, double he, double ka) {
    TJwwEntArc a;
    a.cx = cx;
    a.cy = cy;
    a.cr = r;
    a.sa = sa;
    a.ea = ea;
    a.he = he;
    a.ka = ka;
    return a;
}

TJwwEntCircle circleAt(double cx, double cy, double r) {
    TJwwEntCircle c;
    c.cx = cx;
    c.cy = cy;
    c.cr = r;
    return c;
}

// The direction vector is (1, 0), so the text runs along the x axis, and size serves as both
// character width and height. The string is taken by value and moved into the record.
TJwwEntText text(double x, double y, double size, std::u16string st) {
    TJwwEntText t;
    t.att.Col = 2;
    t.x1 = x;
    t.y1 = y;
    t.x2 = 1;
    t.mw = t.mh = size;
    t.st = std::move(st);
    return t;
}

// The picture keeps a pointer to jg, so jg must outlive it. The marks, in contrast, are computed
// here, so later changes to the indicated points or the range do not reach a picture already made.
// The one layer has default options, and its name turns up as the class of the SVG group that
// holds the shapes.
Picture pictureOf(const TJGdata& jg) {
    Picture p;
    p.data = &jg;
    p.layers = {{"entities", {}}};
    p.marks = marksOf(jg);
    return p;
}

}  // namespace

// The cases sit on both sides of the table's edges: 116 is still grey while 117 falls back to
// black, and so do 10, 0 and -1. An unknown number therefore gives black rather than an error or a
// read outside the table.
TEST(PreviewColours, NumbersFollowTheHostsTable) {
    const struct {
        int number;
        Rgb rgb;
    } cases[] = {
        {1, {0, 192, 192}}, {2, {0, 0, 0}},         {9, {255, 128, 255}}, {101, {0, 0, 0}},
        {102, {255, 0, 0}}, {116, {128, 128, 128}}, {10, {0, 0, 0}},      {117, {0, 0, 0}},
        {0, {0, 0, 0}},     {-1, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colourOfNumber(c.number), c.rgb) << c.number;
}

TEST(PreviewColours, RgbValueHasRedInTheLowByte) {
    EXPECT_EQ(colourOfRgbValue(255), (Rgb{255, 0, 0}));
    // The sum is 491775. Its lowest byte is 255 (red), the next 128 (green) and the third 7
    // (blue).
    EXPECT_EQ(colourOfRgbValue(255 + 256 * 128 + 65536 * 7), (Rgb{255, 128, 7}));
    EXPECT_EQ(colourOfRgbValue(-1), (Rgb{255, 255, 255}));  // only the three low bytes count
}

// The sweep is the difference of the angles brought into the range above 0 and up to 360. From 350
// to 10 the difference is -340, and adding a turn gives 20. From 0 to 720 it is two turns, which
// count as one.
TEST(PreviewArcs, SweepRunsCounterClockwiseFromStartToEnd) {
    const struct {
        double start, end, sweep;
    } cases[] = {
        {0, 90, 90},    {90, 0, 270},  {350, 10, 20},
        {-90, 90, 180}, {30, 30, 360},  // equal angles: the whole ellipse
        {0, 360, 360},  {0, 720, 360},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(sweepBetween(c.start, c.end), c.sweep) << c.start << " " << c.end;
}

TEST(PreviewArcs, CircleSamplesLieOnTheCircleWithShortSegments) {
    const auto pts = sampleArc(10, 20, 5, 1.0, 0.0, 0.0, 360.0);
    // A full turn in steps of 3 degrees takes 120 segments, and the closing point makes 121.
    ASSERT_GE(pts.size(), 121u);  // at most 3 degrees per segment
    for (Point p : pts) EXPECT_NEAR(distance(p, {10, 20}), 5.0, 1e-12);
    // The outline is closed by repeating its start: angle 0 and angle 360 both give (15, 20), the
    // centre moved right by the radius.
    EXPECT_NEAR(pts.front().x, 15.0, 1e-12);
    EXPECT_NEAR(pts.back().x, 15.0, 1e-12);
    EXPECT_NEAR(pts.back().y, 20.0, 1e-12);
}

TEST(PreviewArcs, SmallArcsStillGetFourSegmentsAndExactEnds) {
    // The last argument is a sweep, not an end angle: the arc starts at 10 degrees, sweeps 1 and
    // so ends at 11. One step of 3 degrees would cover it, yet the minimum of four segments gives
    // five points.
    const auto pts = sampleArc(0, 0, 1, 1.0, 0.0, 10.0, 1.0);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts.front().x, std::cos(10.0 * std::numbers::pi / 180.0), 1e-15);
    EXPECT_NEAR(pts.back().y, std::sin(11.0 * std::numbers::pi / 180.0), 1e-15);
}

// The tolerance is the largest gap allowed between a chord and its arc, which is r (1 - cos(step /
// 2)). For radius 10 and tolerance 0.1 the step may be about 16 degrees, so 23 segments are
// enough. For radius 1000 it would be about 1.6 degrees, finer than the 3 degrees at which the
// sampling stops refining.
TEST(PreviewArcs, ATolerancePermitsLongerChordsWithinIt) {
    const struct {
        double r, flatness, tolerance;
        std::size_t most;  // points at the most
    } cases[] = {
        {1000, 1, 0.1, 121},  // large: the 3 degrees hold
        {10, 1, 0.1, 40},     // a few dozen pixels
        {10, 0.2, 0.1, 40},   // flat: the larger radius decides
        {0.01, 1, 0.1, 5},    // under a pixel: four segments
        {-5, 1, 0.1, 40},     // a negative radius draws as its size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        const auto pts = sampleArc(0, 0, c.r, c.flatness, 30, 0, 360, c.tolerance);
        EXPECT_LE(pts.size(), c.most);
        EXPECT_GE(pts.size(), 5u);
        // The sampling must not be too coarse either. The gap grows with the square of the step,
        // so a quarter of the tolerance needs about twice the points, and half of that count
        // should be reached here. Where the limit of 3 degrees applies, 121 caps the demand.
        EXPECT_GE(
            pts.size(),
            std::min<std::size_t>(
                121, sampleArc(0, 0, c.r, c.flatness, 30, 0, 360, c.tolerance / 4).size() / 2));
        // The middle of every chord lies within the tolerance of the circle, or within what
        // 3 degrees a segment allow, where that is more.
        const double bound =
            std::max(c.tolerance, std::abs(c.r) * (1 - std::cos(1.5 * std::numbers::pi / 180)));
        // The distance from the centre tells how far a chord lies from the curve only for a
        // circle, so flattened cases are checked by their point counts alone.
        if (c.flatness == 1) {
            for (std::size_t i = 1; i < pts.size(); ++i) {
                const Point mid{(pts[i - 1].x + pts[i].x) / 2, (pts[i - 1].y + pts[i].y) / 2};
                EXPECT_LE(std::abs(c.r) - distance(mid, {0, 0}), bound + 1e-12);
            }
        }
    }
}

TEST(PreviewArcs, FlatnessShortensTheMinorAxisAndTiltTurnsIt) {
    // Radius 10 along the ellipse's own x axis, 5 along its y axis, turned by 90 degrees.
    const auto pts = sampleArc(0, 0, 10, 0.5, 90.0, 0.0, 90.0);
    // At angle 0 the point is (10, 0) in the ellipse's own axes, and the tilt of 90 degrees turns
    // it to (0, 10). At angle 90 it is (0, 5), which turns to (-5, 0). The flatness has to be
    // applied before the tilt; the other order would shorten the wrong axis.
    EXPECT_NEAR(pts.front().x, 0.0, 1e-12);
    EXPECT_NEAR(pts.front().y, 10.0, 1e-12);
    EXPECT_NEAR(pts.back().x, -5.0, 1e-12);
    EXPECT_NEAR(pts.back().y, 0.0, 1e-12);
}

// The start angle and the sweep are tested separately, one as NaN and one as infinity. An empty
// result lets a caller drop the arc without looking at its coordinates.
TEST(PreviewArcs, NonFiniteAnglesGiveNoPoints) {
    EXPECT_TRUE(sampleArc(0, 0, 1, 1, 0, std::numeric_limits<double>::quiet_NaN(), 90).empty());
    EXPECT_TRUE(sampleArc(0, 0, 1, 1, 0, 0, std::numeric_limits<double>::infinity()).empty());
}

// The second argument is the width of a full-width character and the third the gap between
// neighbours, so n characters have n - 1 gaps. "ABC" is three halves of 2.0 and two gaps of 0.5,
// which makes 4.0. A surrogate pair gets one full width and no inner gap, although it takes two
// code units.
TEST(PreviewText, LengthCountsHalfWidthCharactersAsHalf) {
    const struct {
        std::u16string text;
        double length;
    } cases[] = {
        {u"", 0.0},
        {u"A", 1.0},
        {u"ABC", 3.0 + 2 * 0.5},
        {u"図面", 4.0 + 0.5},
        {u"\uFF71\uFF72", 2.0 + 0.5},  // half-width katakana
        {u"\U0001F600", 2.0},          // a surrogate pair is one character
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(textLineLength(c.text, 2.0, 0.5), c.length);
}

// The order of the store calls matters: entityIndex is the position in the order index, and the
// expected table below lists the shapes in the same order.
TEST(PreviewScene, EveryKindBecomesItsShapeInItsColour) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 10, 0));
    TJwwEntCircle circle;
    circle.att = colour(3);
    circle.cx = 50;
    circle.cr = 10;
    store<kinds::Circle>(jg, circle);
    // From here on the locals arc and text hide the helper functions of the same names, so the
    // fields are set by hand.
    TJwwEntArc arc;
    arc.att = colour(102);
    arc.cr = 5;
    arc.sa = 0;
    arc.ea = 90;
    arc.he = 1;
    store<kinds::Arc>(jg, arc);
    TJwwEntText text;
    text.att = colour(5);
    text.x1 = 0;
    text.y1 = 20;
    text.x2 = 0;
    text.y2 = 1;
    text.mw = 2;
    text.mh = 3;
    text.st = u"図面";
    store<kinds::Text>(jg, text);
    TJwwEntPnt pnt;
    pnt.att = colour(6);
    store<kinds::Point>(jg, pnt);
    TJwwEntMark mark;
    mark.att = colour(7);
    mark.cod = 3;
    mark.ang = 45;
    store<kinds::Marker>(jg, mark);
    TJwwEntDim dim;
    // A dimension yields two shapes, its line and its text, which share one entity index but take
    // their colours from their own attributes, 8 and 9. From here on shape positions run one ahead
    // of entity indices: 15 entities make 16 shapes.
    dim.lin = line(0, -5, 10, -5, 0, 8);
    dim.txt.att = colour(9);
    dim.txt.mh = 2;
    dim.txt.st = u"10";
    store<kinds::Dimension>(jg, dim);
    TJwwEntBlk blk;
    store<kinds::Block>(jg, blk);
    TJwwEntSld2 s2;
    s2.att = colour(10);
    // Colour number 10 makes a solid take its colour from Color, read as an RGB value. So 255
    // comes out red here, and 65536 * 255 comes out blue for the quadrangle below, while the
    // triangle with number 4 uses the table.
    s2.Color = 255;
    s2.x2 = 5;
    store<kinds::LinearSolid>(jg, s2);
    TJwwEntSld3 s3;
    s3.att = colour(4);
    s3.x2 = 5;
    s3.y3 = 5;
    store<kinds::TriangleSolid>(jg, s3);
    TJwwEntSld4 s4;
    s4.att = colour(10);
    s4.Color = 65536 * 255;
    // The corners run around the square in order: (0, 0), (5, 0), (5, 5), (0, 5).
    s4.x2 = s4.x3 = 5;
    s4.y3 = s4.y4 = 5;
    store<kinds::QuadrangleSolid>(jg, s4);
    TJwwEntSldC sc;
    sc.att = colour(2);
    sc.cr = 4;
    sc.he = 1;
    store<kinds::CircleSolid>(jg, sc);
    TJwwEntSldC se = sc;
    // The field da is the sweep. Left unset in sc it stands for a whole turn, so the same record
    // gives a full disc as one kind and a quarter arc as the other.
    se.da = 90;
    store<kinds::CircumferenceSolid>(jg, se);
    TJwwEntSldD so;
    so.att = colour(2);
    so.cr = 4;
    // The ring lies between the inner radius ri and the outer radius cr. Both ring kinds get the
    // same record, as they are expected to give the same geometry.
    so.ri = 2;
    so.he = 1;
    store<kinds::RingSolid1>(jg, so);
    store<kinds::RingSolid2>(jg, so);

    const Scene scene = buildScene(jg);
    const struct {
        int kind;
        Geometry geometry;
        Rgb colour;
        int entity;
    } expected[] = {
        {tovrek::JwwKind::Line, Geometry::Polyline, {0, 0, 0}, 0},
        {tovrek::JwwKind::Circle, Geometry::Polyline, {0, 192, 0}, 1},
        {tovrek::JwwKind::Arc, Geometry::Polyline, {255, 0, 0}, 2},
        {tovrek::JwwKind::Text, Geometry::Text, {192, 0, 192}, 3},
        {tovrek::JwwKind::Point, Geometry::Mark, {0, 0, 255}, 4},
        {tovrek::JwwKind::Marker, Geometry::Mark, {0, 128, 128}, 5},
        {tovrek::JwwKind::Dimension, Geometry::Polyline, {255, 0, 128}, 6},
        {tovrek::JwwKind::Dimension, Geometry::Text, {255, 128, 255}, 6},
        {tovrek::JwwKind::Block, Geometry::Mark, {0, 0, 0}, 7},
        {tovrek::JwwKind::LinearSolid, Geometry::Polyline, {255, 0, 0}, 8},
        {tovrek::JwwKind::TriangleSolid, Geometry::Polygon, {192, 192, 0}, 9},
        {tovrek::JwwKind::QuadrangleSolid, Geometry::Polygon, {0, 0, 255}, 10},
        {tovrek::JwwKind::CircleSolid, Geometry::Polygon, {0, 0, 0}, 11},
        {tovrek::JwwKind::CircumferenceSolid, Geometry::Polyline, {0, 0, 0}, 12},
        {tovrek::JwwKind::RingSolid1, Geometry::Polygon, {0, 0, 0}, 13},
        {tovrek::JwwKind::RingSolid2, Geometry::Polygon, {0, 0, 0}, 14},
    };
    // This has to be an ASSERT: the loop and the checks after it index both lists by position and
    // would read past the end if a shape were missing.
    ASSERT_EQ(scene.shapes.size(), std::size(expected));
    for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
        const Shape& s = scene.shapes[i];
        SCOPED_TRACE(jwwgaibu::kindName(expected[i].kind));
        EXPECT_EQ(s.kind, expected[i].kind);
        EXPECT_EQ(s.geometry, expected[i].geometry);
        EXPECT_EQ(s.colour, expected[i].colour);
        EXPECT_EQ(s.entityIndex, expected[i].entity);
    }
    EXPECT_TRUE(scene.shapes[9].bold);                   // a linear solid is drawn thick
    EXPECT_DOUBLE_EQ(scene.shapes[3].angleDegrees, 90);  // text direction (0, 1)
    // Two full-width characters of width 2 with no gap between them.
    EXPECT_DOUBLE_EQ(scene.shapes[3].textLength, 4.0);
    EXPECT_EQ(scene.shapes[5].markerCode, 3);
    // The circle solid is the whole disc; the circumference solid a quarter arc.
    EXPECT_NEAR(distance(scene.shapes[12].points.front(), scene.shapes[12].points.back()), 0,
                1e-12);
    // The arc starts at (4, 0) and sweeps 90 degrees, so it ends at (0, 4).
    EXPECT_NEAR(scene.shapes[13].points.back().y, 4.0, 1e-12);
    // The ring runs along the outer circle and back along the inner one.
    const auto& ring = scene.shapes[14].points;
    EXPECT_NEAR(distance(ring.front(), {0, 0}), 4.0, 1e-12);
    EXPECT_NEAR(distance(ring.back(), {0, 0}), 2.0, 1e-12);
}

// Segments join when they follow each other in the index, share a nonzero curve number and a
// colour, and each begins where the last one ended. Each line added after the triangle breaks one
// of these conditions, so eight lines become six shapes.
TEST(PreviewScene, ConnectedSegmentsOfOnePolylineBecomeOneShape) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 1, 0, 1));
    store<kinds::Line>(jg, line(1, 0, 1, 1, 1));
    store<kinds::Line>(jg, line(1, 1, 0, 0, 1));
    // It begins at (0, 0), exactly where the triangle ended, so the curve number alone keeps the
    // two apart.
    store<kinds::Line>(jg, line(0, 0, 1, 0, 2));     // next polyline
    store<kinds::Line>(jg, line(5, 5, 6, 6, 2));     // a gap in it
    store<kinds::Line>(jg, line(6, 6, 7, 7, 2, 3));  // another colour
    store<kinds::Line>(jg, line(7, 7, 8, 8));        // free lines never join
    store<kinds::Line>(jg, line(8, 8, 9, 9));
    const Scene scene = buildScene(jg);
    ASSERT_EQ(scene.shapes.size(), 6u);
    // Three joined segments have four points. The closing point repeats the first, since the shape
    // stays an open polyline.
    EXPECT_EQ(scene.shapes[0].points.size(), 4u);
    for (std::size_t i = 1; i < scene.shapes.size(); ++i)
        EXPECT_EQ(scene.shapes[i].points.size(), 2u) << i;
}

// The minima come from the text, whose box starts at its base point (0, 0), and the maxima from
// the circle, 100 + 10 and 50 + 10. An extent that forgot either shape, or took the circle's
// centre alone, would fail.
TEST(PreviewScene, ExtentCoversCirclesAndTextBoxes) {
    TJGdata jg;
    store<kinds::Circle>(jg, circleAt(100, 50, 10));
    TJwwEntText text;
    text.x1 = 0;
    text.y1 = 0;
    text.x2 = 1;
    text.mw = 4;
    text.mh = 5;
    text.st = u"AB";  // two half-width characters: 4 long
    store<kinds::Text>(jg, text);
    const Extent e = buildScene(jg).extent;
    EXPECT_NEAR(e.minX, 0, 1e-12);
    EXPECT_NEAR(e.minY, 0, 1e-12);
    EXPECT_NEAR(e.maxX, 110, 1e-12);
    EXPECT_NEAR(e.maxY, 60, 1e-12);
}

// Text sizes are stored in paper dimensions while the drawing is in real ones, so height 3 in a
// group of scale 50 becomes 150. The length scales too: a half-width character of width 2 is 1
// long and becomes 50.
TEST(PreviewScene, TextsGrowWithTheScaleOfTheirLayerGroupInRealDimensions) {
    TJGdata jg;
    jg.LGrpScale[3] = 50;
    TJwwEntText text;
    text.att.LGrp = 3;
    text.x2 = 1;
    text.mw = 2;
    text.mh = 3;
    text.st = u"A";
    store<kinds::Text>(jg, text);
    text.att.LGrp = 4;  // scale 1
    store<kinds::Text>(jg, text);
    const Scene real = buildScene(jg);
    EXPECT_DOUBLE_EQ(real.shapes[0].textHeight, 150);
    EXPECT_DOUBLE_EQ(real.shapes[0].textLength, 50);
    EXPECT_DOUBLE_EQ(real.shapes[1].textHeight, 3);
    // With paper dimensions the group's scale no longer applies. The scene is built anew for this
    // check, because one already built does not follow changes to jg.
    jg.Zusun = true;  // the file holds paper dimensions
    EXPECT_DOUBLE_EQ(buildScene(jg).shapes[0].textHeight, 3);
}

TEST(PreviewScene, BadIndexEntriesAndNonFiniteGeometryAreLeftOut) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 1, 1));
    jg.EntNo.push_back({1, 7});  // names no stored line
    jg.EntNo.push_back({0, 0});  // no such kind
    jg.EntNo.push_back({99, 0});
    // The hand-made entries must be counted as well; otherwise they could be skipped as lying
    // beyond the count instead of being rejected for what they name.
    jg.EntN += 3;
    store<kinds::Line>(jg, line(0, 0, std::numeric_limits<double>::infinity(), 1));
    // The count now exceeds the index, so a loop that trusted EntN alone would read past the end
    // of EntNo. The walk has to stop at the smaller of the two.
    jg.EntN += 5;  // more entries counted than the index holds
    const Scene scene = buildScene(jg);
    ASSERT_EQ(scene.shapes.size(), 1u);
    // The extent stays at the first line's 1, which shows that the line reaching to infinity is
    // kept out of the box as well as out of the shapes.
    EXPECT_DOUBLE_EQ(scene.extent.maxX, 1);
}

// The range is half open, so {1, 2} draws the second entity alone, and bounds outside the index
// are clamped: -5 to 99 draws all three. Fading moves each channel about three quarters of the way
// to white, so 0 becomes 192 and 255 stays. The lines end at x = 1, 5 and 9, so maxX also tells
// which of them were visited.
TEST(PreviewScene, PartsOfTheOrderIndexDrawAloneAndFadedOnesTurnPale) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 1, 0, 0, 2));
    store<kinds::Line>(jg, line(0, 0, 5, 5, 0, 102));
    store<kinds::Line>(jg, line(0, 0, 9, 0, 0, 6));
    const struct {
        int first, end;
        bool faded;
        std::vector<Rgb> colours;
        double maxX;
    } cases[] = {
        {0, INT_MAX, false, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, 9},
        {0, 1, true, {{192, 192, 192}}, 1},
        {1, INT_MAX, false, {{255, 0, 0}, {0, 0, 255}}, 9},
        {1, 2, true, {{255, 192, 192}}, 5},
        {-5, 99, false, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, 9},
        {3, INT_MAX, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        SceneOptions o;
        o.firstEntity = c.first;
        o.endEntity = c.end;
        o.faded = c.faded;
        std::vector<Rgb> colours;
        const Extent e = forEachShape(jg, o, [&](const Shape& s) { colours.push_back(s.colour); });
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(e.maxX, c.maxX);
        // The extent computed on its own must equal the one forEachShape returns after handing out
        // the shapes, since the picture is fitted before anything is drawn.
        EXPECT_EQ(sceneExtent(jg, o).maxX, c.maxX);
    }
}

// An extent taken from samples would fall short wherever a turning point lies between two of them.
// The computed box must therefore contain the dense samples and may exceed them by no more than
// what the sampling can miss.
TEST(PreviewScene, ArcExtentsAreExactWhateverTheSampling) {
    const TJwwEntArc arcs[] = {
        arc(0, 0, 10, 0, 360, 1, 0),       // circle
        arc(5, 5, 10, 10, 80, 1, 0),       // no turning point on it
        arc(0, 0, 10, 0, 360, 0.3, 37),    // tilted ellipse
        arc(0, 0, 10, 300, 100, 0.5, 80),  // across 0 degrees
        arc(1, 2, -4, 45, 135, 2, 10),     // negative radius, flatness above 1
    };
    for (const TJwwEntArc& a : arcs) {
        SCOPED_TRACE(a.ka);
        TJGdata jg;
        store<kinds::Arc>(jg, a);
        const Extent e = sceneExtent(jg, {});
        Extent dense;
        for (Point p :
             sampleArc(a.cx, a.cy, a.cr, a.he, a.ka, a.sa, sweepBetween(a.sa, a.ea) / 1, 0.0))
            dense.add(p);
        // 3 degrees a segment: the samples miss the turning points by r (1 - cos 1.5).
        const double slack = std::abs(a.cr) * std::max(1.0, a.he) * 4e-4;
        EXPECT_LE(e.minX, dense.minX + 1e-12);
        EXPECT_GE(e.minX, dense.minX - slack);
        EXPECT_GE(e.maxX, dense.maxX - 1e-12);
        EXPECT_LE(e.maxX, dense.maxX + slack);
        EXPECT_LE(e.minY, dense.minY + 1e-12);
        EXPECT_GE(e.minY, dense.minY - slack);
        EXPECT_GE(e.maxY, dense.maxY - 1e-12);
        EXPECT_LE(e.maxY, dense.maxY + slack);
        // The comparison is exact: both ways of getting the extent must give the same double,
        // whatever sampling the scene uses for its points.
        EXPECT_EQ(buildScene(jg).extent.maxX, e.maxX);
    }
}

// A whole untilted ellipse takes its box straight from its radii: the same values as its
// turning points, which four quarter segments of a whole turn reach.
TEST(PreviewScene, WholeUntiltedEllipsesHaveTheBoxOfTheirTurningPoints) {
    const TJwwEntArc arcs[] = {
        arc(0, 0, 10, 0, 360, 1, 0),         arc(3, -2, -7, 20, 20, -0.4, 0),
        arc(1e6, 3e-3, 0.1, 90, 90, 3, 0),   arc(-5, 5, 1e-300, 0, 0, 1e10, 0),
        arc(0.1, 0.2, 1e300, 0, 0, 1e10, 0),  // too large to hold: not drawn
    };
    for (const TJwwEntArc& a : arcs) {
        SCOPED_TRACE(a.cr);
        TJGdata jg;
        store<kinds::Arc>(jg, a);
        Extent turns;
        // With an unlimited tolerance the sampling falls back to its minimum of four segments.
        // Over a full turn from angle 0 these end at 0, 90, 180 and 270 degrees, the turning
        // points of an untilted ellipse.
        for (Point p : sampleArc(a.cx, a.cy, a.cr, a.he, 0, 0, 360, kHuge))
            if (std::isfinite(p.x) && std::isfinite(p.y)) turns.add(p);
        const Extent e = sceneExtent(jg, {});
        // 1e300 * 1e10 overflows to infinity, so that ellipse is dropped and the extent stays
        // empty. The tiny one, 1e-300 * 1e10, stays finite and is compared like the others.
        if (!std::isfinite(a.cr * a.he)) {
            EXPECT_TRUE(e.empty);
            continue;
        }
        // Equality is exact on purpose, and signs must not matter: radius -7 with flatness -0.4
        // about (3, -2) spans -4 to 10 in x and -4.8 to 0.8 in y.
        EXPECT_EQ(e.minX, turns.minX);
        EXPECT_EQ(e.maxX, turns.maxX);
        EXPECT_EQ(e.minY, turns.minY);
        EXPECT_EQ(e.maxY, turns.maxY);
    }
}

TEST(PreviewMarks, IndicatedPointsInNumberOrderAndTheRangeWhenSent) {
    TJGdata jg;
    EXPECT_TRUE(marksOf(jg).points.empty());
    EXPECT_TRUE(marksOf(jg).range.empty);  // all four values 0: no range
    // Point 7 is set before point 2 on purpose: the marks come out in the order of the array's
    // positions, which are also their numbers. The leading true marks a point as sent; without it,
    // coordinates are ignored, as for point 9.
    jg.IPoints[7] = {true, 3, 4, 0};
    jg.IPoints[2] = {true, -1, 0, 1};
    jg.IPoints[5] = {true, kInf, 0, 0};  // cannot be drawn
    jg.IPoints[9].x = 8;                 // not sent
    // The corners are given in no particular order, x from right to left and y from top to bottom.
    // The range has to sort them into minima and maxima.
    jg.AreaX1 = 10;
    jg.AreaY1 = 20;
    jg.AreaX2 = -10;
    jg.AreaY2 = 5;
    const Marks m = marksOf(jg);
    ASSERT_EQ(m.points.size(), 2u);
    EXPECT_EQ(m.points[0].number, 2);
    EXPECT_EQ(m.points[1].number, 7);
    EXPECT_EQ(m.points[1].at.y, 4);
    EXPECT_FALSE(m.range.empty);
    EXPECT_EQ(m.range.minX, -10);
    EXPECT_EQ(m.range.maxY, 20);
    // One value that is not finite discards the whole range rather than leaving a half-open box.
    jg.AreaY2 = kInf;
    EXPECT_TRUE(marksOf(jg).range.empty);
}

// The margins leave 980 of 1000 pixels for 100 units, a scale of 9.8. The height follows from it:
// 50 * 9.8 + 20 = 510. The drawing's top edge, y = 50, lands at picture row 10, because rows count
// downwards.
TEST(PreviewViewport, FitsTheExtentWithItsMarginAndYUp) {
    const Extent e{0, 0, 100, 50, false};
    const Viewport v = fitViewport(e, 1000, 10);
    EXPECT_EQ(v.width, 1000);
    EXPECT_EQ(v.height, 510);
    const Point topLeft = v.toPicture({0, 50});
    const Point bottomRight = v.toPicture({100, 0});
    EXPECT_NEAR(topLeft.x, 10, 1e-9);
    EXPECT_NEAR(topLeft.y, 10, 1e-9);
    EXPECT_NEAR(bottomRight.x, 990, 1e-9);
    EXPECT_NEAR(bottomRight.y, 500, 1e-9);
}

// Each case breaks a plain division of pixels by extent. A point or a flat line has a side of
// zero, the widest box overflows when its sides are subtracted, and the narrowest makes the
// quotient infinite. Near 1e300 the last finite box is just a few representable doubles wide.
TEST(PreviewViewport, DegenerateHugeTinyAndFarExtentsStillFit) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const Extent cases[] = {
        Extent{},                                     // nothing drawn
        Extent{5, 5, 5, 5, false},                    // a single point
        Extent{0, 3, 100, 3, false},                  // a horizontal line
        Extent{-kHuge, -kHuge, kHuge, kHuge, false},  // wider than a double can say
        Extent{-kHuge, 0, kHuge, 1, false},
        Extent{0, 0, tiny, tiny, false},  // narrower than a double can divide by
        Extent{1e300, 1e300, 1e300, 1e300 * (1 + 1e-15), false},  // tiny, far out
        Extent{0, 0, kInf, 1, false},                             // not finite: a unit box instead
    };
    for (const Extent& e : cases) {
        SCOPED_TRACE(e.maxX);
        const Viewport v = fitViewport(e, 400, 20);
        // 40 is twice the margin of 20: even a side with no extent keeps both margins, and no side
        // grows beyond the requested 400.
        EXPECT_GE(v.width, 40);
        EXPECT_LE(v.width, 400);
        EXPECT_GE(v.height, 40);
        EXPECT_LE(v.height, 400);
        EXPECT_TRUE(std::isfinite(v.scale) && v.scale > 0);
        // An empty extent has no corners worth checking, and one that is not finite was replaced
        // by a unit box, so its own corners need not lie inside the picture.
        if (e.empty || !std::isfinite(e.maxX)) continue;
        for (Point corner : {Point{e.minX, e.minY}, Point{e.maxX, e.maxY}}) {
            const Point p = v.toPicture(corner);
            // Half a pixel less than the margin is accepted, which leaves room for a picture size
            // in whole pixels.
            EXPECT_GE(p.x, 19.5);
            EXPECT_LE(p.x, v.width - 19.5);
            EXPECT_GE(p.y, 19.5);
            EXPECT_LE(p.y, v.height - 19.5);
        }
    }
}

TEST(PreviewViewport, OutlinesDropPointsWithinHalfAPixel) {
    Viewport v;  // one pixel per unit, y flipped
    v.offsetY = 100;
    // Each point is measured against the last one kept, not against its direct neighbour. 0.2 and
    // 0.4 lie within half a pixel of 0 and go, 1 stays, and 1.1 goes. 1.2 is close to 1 as well
    // but stays as the end of the outline.
    const std::vector<Point> pts{{0, 0}, {0.2, 0}, {0.4, 0}, {1, 0}, {1.1, 0}, {1.2, 0}};
    const auto out = pictureOutline(v, pts);
    ASSERT_EQ(out.size(), 3u);  // (0, 0), (1, 0), and the last point, which always stays
    EXPECT_DOUBLE_EQ(out[0].y, 100);
    EXPECT_DOUBLE_EQ(out[1].x, 1);
    EXPECT_DOUBLE_EQ(out[2].x, 1.2);
    // A circle smaller than a pixel keeps its first and last point only.
    EXPECT_EQ(pictureOutline(v, sampleArc(10, 10, 0.1, 1, 0, 0, 360)).size(), 2u);
    EXPECT_TRUE(pictureOutline(v, {}).empty());
}

// The SVG tests below rely on these checkers, so the checkers are tested first: one that accepted
// everything would make those tests pass without meaning. An empty string means that no fault was
// found.
TEST(XmlCheck, TellsWellFormedDocumentsFromBrokenOnes) {
    const struct {
        std::string xml;
        bool wellFormed;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<svg a=\"1\" b='2'><g/><t>x &amp; &#x41; y</t></svg>\n", true},
        {"<a><!-- note --><b></b>\xE5\x9B\xB3</a>", true},
        {"", false},
        {"<a>", false},
        {"<a></b>", false},
        {"<a/><b/>", false},              // two roots
        {"<a x=1/>", false},              // unquoted
        {"<a x=\"1\" x=\"2\"/>", false},  // repeated attribute
        {"<a x=\"<\"/>", false},
        {"<a>&nbsp;</a>", false},  // not a predefined entity
        {"<a>&#0;</a>", false},
        {"<a>\x01</a>", false},          // a control character
        {"<a>\xEF\xBF\xBE</a>", false},  // U+FFFE
        {"<a>\xFF</a>", false},          // not UTF-8
        {"<a>\xC0\xAF</a>", false},      // overlong
        {"<a>]]></a>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tovrek::fuzz::xmlFault(c.xml).empty(), c.wellFormed) << c.xml;
    EXPECT_NE(tovrek::fuzz::svgNumberFault("<svg width=\"inf\"/>"), "");
    EXPECT_NE(tovrek::fuzz::svgNumberFault("<p points=\"1,2 nan,3\"/>"), "");
    // Path commands and function names stand directly against their numbers, as in L-3.5 and
    // rotate(-30, and must not be taken for malformed numbers.
    EXPECT_EQ(tovrek::fuzz::svgNumberFault("<p d=\"M1 2L-3.5 4\" transform=\"rotate(-30 1 2)\"/>"),
              "");
}

TEST(PreviewSvg, HostileGeometryAndTextStillMakeXmlWithFiniteNumbers) {
    TJGdata jg;
    store<kinds::Line>(jg, line(-kHuge, -kHuge, kHuge, kHuge));
    store<kinds::Line>(jg, line(0, 0, 5e-324, 1e-320));
    // Centre plus radius comes to exactly the largest double, so the arc reaches the edge of
    // overflow.
    store<kinds::Arc>(jg, arc(kHuge / 2, 0, kHuge / 2, 0, 90, 1, 45));
    store<kinds::Text>(jg, text(0, 0, 5, u"a<b & \"c\""));
    store<kinds::Text>(
        jg, text(1, 1, 1e300, std::u16string(u"x\uFFFE\uFFFFy\u0001\u001F\tz") + u'\xD800'));
    jg.IPoints[1] = {true, kHuge, -kHuge, 0};
    jg.AreaX1 = -kHuge;
    jg.AreaX2 = kHuge;
    jg.AreaY2 = 1;
    // With a margin of 10 on each side, a side of 16 leaves no room for the drawing at all. The
    // numbers still have to be finite there.
    for (int side : {16, 1200, 20000}) {
        const std::string svg = renderSvg(pictureOf(jg), side, 10);
        EXPECT_EQ(tovrek::fuzz::xmlFault(svg), "") << side;
        EXPECT_EQ(tovrek::fuzz::svgNumberFault(svg), "") << side;
        // This searches the whole document, texts included, so no text stored in this test may
        // contain either sequence of letters.
        EXPECT_EQ(svg.find("inf"), std::string::npos);
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos);
        EXPECT_NE(svg.find(">xy\tz\xEF\xBF\xBD</text>"), std::string::npos);  // lone half: U+FFFD
    }
}

// The value of attribute name in the SVG element that begins at element.
double attributeOf(const std::string& svg, std::size_t element, const std::string& name) {
    // The leading space keeps a name from matching the tail of a longer one, such as x in cx. The
    // match must lie before the element's closing bracket, or it would belong to a later element.
    const std::size_t at = svg.find(" " + name + "=\"", element);
    EXPECT_LT(at, svg.find('>', element)) << name;
    // The three extra characters are the space, the equals sign and the opening quote. stod then
    // stops at the closing quote.
    return std::stod(svg.substr(at + name.size() + 3));
}

// Whole circles and ellipses are SVG's own curves: the sampled outline that the PNG draws
// lies on the curve the SVG element describes. One thinner than half a pixel, which SVG would
// leave out, stays its outline.
TEST(PreviewSvg, WholeEllipsesAreCurvesThroughTheirSampledOutline) {
    TJGdata jg;
    store<kinds::Circle>(jg, circleAt(10, 20, 30));
    store<kinds::Arc>(jg, arc(-40, 5, 25, 70, 70, 0.4, 37));   // a closed, tilted ellipse
    store<kinds::Arc>(jg, arc(60, -30, -8, 10, 10, -1.5, 0));  // negative radius and flatness
    TJwwEntSldC whole;
    whole.cx = 0;
    whole.cy = -50;
    whole.cr = 12;
    whole.he = 1;
    store<kinds::CircumferenceSolid>(jg, whole);
    store<kinds::Arc>(jg, arc(0, 0, 1e-4, 0, 360, 1, 0));   // far below a pixel
    store<kinds::Arc>(jg, arc(0, 0, 20, 0, 360, 1e-9, 0));  // flat as a line

    const Picture picture = pictureOf(jg);
    // Side and margin must be the same as in the renderSvg call, so that this viewport maps
    // drawing points to the very coordinates the SVG uses.
    const Viewport v = fitViewport(pictureExtent(picture), 800, 10);
    const std::string svg = renderSvg(picture, 800, 10);
    EXPECT_EQ(tovrek::fuzz::xmlFault(svg), "");
    EXPECT_EQ(tovrek::fuzz::svgNumberFault(svg), "");

    SceneOptions options;
    // With this option whole circles and ellipses arrive as Geometry::Ellipse instead of sampled
    // polylines. They come in the order they were stored, which is also the order of the elements
    // compared below.
    options.wholeEllipses = true;
    std::vector<Shape> ellipses;
    forEachShape(jg, options, [&](const Shape& s) { ellipses.push_back(s); });
    ASSERT_EQ(ellipses.size(), 6u);
    std::size_t at = svg.find("<g class=\"entities\"");
    const char* const elements[] = {
        "<circle class=\"circle\"", "<ellipse class=\"arc\"",
        "<ellipse class=\"arc\"",   "<circle class=\"circumferenceSolid\"",
        "<polyline class=\"arc\"",  "<polyline class=\"arc\""};
    for (std::size_t k = 0; k < ellipses.size(); ++k) {
        SCOPED_TRACE(k);
        const Shape& e = ellipses[k];
        EXPECT_EQ(e.geometry, Geometry::Ellipse);
        // The writer puts one element on a line, so the next one starts at the first bracket after
        // the next line break. Because at moves on with every round, this must run before the
        // polyline cases are skipped.
        at = svg.find('<', svg.find('\n', at) + 1);
        ASSERT_EQ(svg.compare(at, std::strlen(elements[k]), elements[k]), 0) << svg.substr(at, 60);
        if (elements[k][1] == 'p') continue;
        // The third character tells <circle from <ellipse. A circle has one attribute r, an
        // ellipse has rx and ry.
        const bool circleElement = elements[k][2] == 'i';
        const double cx = attributeOf(svg, at, "cx"), cy = attributeOf(svg, at, "cy");
        const double rx = attributeOf(svg, at, circleElement ? "r" : "rx");
        const double ry = circleElement ? rx : attributeOf(svg, at, "ry");
        double turn = 0;
        // An untilted shape has no rotate, and the search might then find that of a later element,
        // hence the comparison with the closing bracket. Both the angle and the points are in
        // picture coordinates, so the sign needs no change.
        if (const std::size_t t = svg.find("rotate(", at); t < svg.find('>', at))
            turn = std::stod(svg.substr(t + 7)) * std::numbers::pi / 180;
        for (const Point p : ellipseOutline(e, arcToleranceFor(v))) {
            const Point q = v.toPicture(p);
            // Back into the ellipse's own axes: undo the turn about its centre.
            const double dx = q.x - cx, dy = q.y - cy;
            const double u = dx * std::cos(turn) + dy * std::sin(turn);
            const double w = -dx * std::sin(turn) + dy * std::cos(turn);
            // A point on the ellipse gives exactly 1. The allowance is 0.02 pixels, expressed as a
            // share of the smaller radius.
            EXPECT_NEAR(std::hypot(u / rx, w / ry), 1.0, 0.02 / std::min(rx, ry));
        }
    }
}

TEST(PreviewSvg, WrittenInPiecesAndStoppedByAFailingSink) {
    TJGdata jg;
    // Enough lines to fill several pieces, so the limit on the size of a piece is really put to
    // the test.
    for (int i = 0; i < 20000; ++i) store<kinds::Line>(jg, line(i, 0, i, 100));
    std::size_t pieces = 0, largest = 0;
    std::string whole;
    EXPECT_TRUE(writeSvg(pictureOf(jg), 1200, 10, [&](std::string_view piece) {
        ++pieces;
        largest = std::max(largest, piece.size());
        whole += piece;
        return true;
    }));
    EXPECT_GT(pieces, 4u);
    EXPECT_LT(largest, std::size_t{1} << 17);
    // The pieces joined in order must equal the document rendered in one go, so nothing is lost or
    // doubled where one piece ends and the next begins.
    EXPECT_EQ(whole, renderSvg(pictureOf(jg), 1200, 10));
    pieces = 0;
    EXPECT_FALSE(writeSvg(pictureOf(jg), 1200, 10, [&](std::string_view) {
        ++pieces;
        // Returning false tells the writer to give up: it must not call the sink again, and it
        // passes the failure on as its own result.
        return false;
    }));
    EXPECT_EQ(pieces, 1u);
}

TEST(PreviewFuzzInputs, EverySeedAndFindingDrawsAsXmlWithFiniteNumbers) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* folder : {"fuzz/preview", "examples"})
        for (const auto& entry : fs::directory_iterator(fs::path(TOVREK_TEST_DATA) / folder))
            files.push_back(entry.path());
    // Guards against a wrong data path or empty folders, where the loop below would check next to
    // nothing and still pass.
    ASSERT_GT(files.size(), 4u);
    for (const fs::path& file : files) {
        const std::string bytes = testutil::readBytes(file);
        // The raw bytes go in as they are, whether or not they form a valid file. The result is a
        // description of the fault, empty if there is none, and the file's name is added because a
        // folder is listed in no fixed order.
        EXPECT_EQ(tovrek::fuzz::previewFault(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size()),
                  "")
            << file.string();
    }
}
