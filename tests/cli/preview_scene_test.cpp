// The preview's geometry: colours, arc sampling, text layout, the shapes of every entity
// kind, the extent and the fit into the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "preview_scene.h"

using namespace tovrek::preview;

namespace {

namespace kinds = jwwgaibu::kinds;

// Stores a record in the table of its kind and in the order index, as the reader does.
template <class Kind>
void store(TJGdata& jg, const typename Kind::Record& record) {
    jg.EntNo.push_back({Kind::code, Kind::count(jg)});
    ++jg.EntN;
    Kind::table(jg).push_back(record);
    ++Kind::count(jg);
}

TJwwEntAttr colour(int col) {
    TJwwEntAttr a;
    a.Col = col;
    return a;
}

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

}  // namespace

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
    EXPECT_EQ(colourOfRgbValue(255 + 256 * 128 + 65536 * 7), (Rgb{255, 128, 7}));
    EXPECT_EQ(colourOfRgbValue(-1), (Rgb{255, 255, 255}));  // only the three low bytes count
}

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
    ASSERT_GE(pts.size(), 121u);  // at most 3 degrees per segment
    for (Point p : pts) EXPECT_NEAR(distance(p, {10, 20}), 5.0, 1e-12);
    EXPECT_NEAR(pts.front().x, 15.0, 1e-12);
    EXPECT_NEAR(pts.back().x, 15.0, 1e-12);
    EXPECT_NEAR(pts.back().y, 20.0, 1e-12);
}

TEST(PreviewArcs, SmallArcsStillGetFourSegmentsAndExactEnds) {
    const auto pts = sampleArc(0, 0, 1, 1.0, 0.0, 10.0, 1.0);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts.front().x, std::cos(10.0 * std::numbers::pi / 180.0), 1e-15);
    EXPECT_NEAR(pts.back().y, std::sin(11.0 * std::numbers::pi / 180.0), 1e-15);
}

TEST(PreviewArcs, FlatnessShortensTheMinorAxisAndTiltTurnsIt) {
    // Radius 10 along the ellipse's own x axis, 5 along its y axis, turned by 90 degrees.
    const auto pts = sampleArc(0, 0, 10, 0.5, 90.0, 0.0, 90.0);
    EXPECT_NEAR(pts.front().x, 0.0, 1e-12);
    EXPECT_NEAR(pts.front().y, 10.0, 1e-12);
    EXPECT_NEAR(pts.back().x, -5.0, 1e-12);
    EXPECT_NEAR(pts.back().y, 0.0, 1e-12);
}

TEST(PreviewArcs, NonFiniteAnglesGiveNoPoints) {
    EXPECT_TRUE(sampleArc(0, 0, 1, 1, 0, std::numeric_limits<double>::quiet_NaN(), 90).empty());
    EXPECT_TRUE(sampleArc(0, 0, 1, 1, 0, 0, std::numeric_limits<double>::infinity()).empty());
}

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

TEST(PreviewScene, EveryKindBecomesItsShapeInItsColour) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 10, 0));
    TJwwEntCircle circle;
    circle.att = colour(3);
    circle.cx = 50;
    circle.cr = 10;
    store<kinds::Circle>(jg, circle);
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
    dim.lin = line(0, -5, 10, -5, 0, 8);
    dim.txt.att = colour(9);
    dim.txt.mh = 2;
    dim.txt.st = u"10";
    store<kinds::Dimension>(jg, dim);
    TJwwEntBlk blk;
    store<kinds::Block>(jg, blk);
    TJwwEntSld2 s2;
    s2.att = colour(10);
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
    s4.x2 = s4.x3 = 5;
    s4.y3 = s4.y4 = 5;
    store<kinds::QuadrangleSolid>(jg, s4);
    TJwwEntSldC sc;
    sc.att = colour(2);
    sc.cr = 4;
    sc.he = 1;
    store<kinds::CircleSolid>(jg, sc);
    TJwwEntSldC se = sc;
    se.da = 90;
    store<kinds::CircumferenceSolid>(jg, se);
    TJwwEntSldD so;
    so.att = colour(2);
    so.cr = 4;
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
        {JwwKind::Line, Geometry::Polyline, {0, 0, 0}, 0},
        {JwwKind::Circle, Geometry::Polyline, {0, 192, 0}, 1},
        {JwwKind::Arc, Geometry::Polyline, {255, 0, 0}, 2},
        {JwwKind::Text, Geometry::Text, {192, 0, 192}, 3},
        {JwwKind::Point, Geometry::Mark, {0, 0, 255}, 4},
        {JwwKind::Marker, Geometry::Mark, {0, 128, 128}, 5},
        {JwwKind::Dimension, Geometry::Polyline, {255, 0, 128}, 6},
        {JwwKind::Dimension, Geometry::Text, {255, 128, 255}, 6},
        {JwwKind::Block, Geometry::Mark, {0, 0, 0}, 7},
        {JwwKind::LinearSolid, Geometry::Polyline, {255, 0, 0}, 8},
        {JwwKind::TriangleSolid, Geometry::Polygon, {192, 192, 0}, 9},
        {JwwKind::QuadrangleSolid, Geometry::Polygon, {0, 0, 255}, 10},
        {JwwKind::CircleSolid, Geometry::Polygon, {0, 0, 0}, 11},
        {JwwKind::CircumferenceSolid, Geometry::Polyline, {0, 0, 0}, 12},
        {JwwKind::RingSolid1, Geometry::Polygon, {0, 0, 0}, 13},
        {JwwKind::RingSolid2, Geometry::Polygon, {0, 0, 0}, 14},
    };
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
    EXPECT_DOUBLE_EQ(scene.shapes[3].textLength, 4.0);
    EXPECT_EQ(scene.shapes[5].markerCode, 3);
    // The circle solid is the whole disc; the circumference solid a quarter arc.
    EXPECT_NEAR(distance(scene.shapes[12].points.front(), scene.shapes[12].points.back()), 0,
                1e-12);
    EXPECT_NEAR(scene.shapes[13].points.back().y, 4.0, 1e-12);
    // The ring runs along the outer circle and back along the inner one.
    const auto& ring = scene.shapes[14].points;
    EXPECT_NEAR(distance(ring.front(), {0, 0}), 4.0, 1e-12);
    EXPECT_NEAR(distance(ring.back(), {0, 0}), 2.0, 1e-12);
}

TEST(PreviewScene, ConnectedSegmentsOfOnePolylineBecomeOneShape) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 1, 0, 1));
    store<kinds::Line>(jg, line(1, 0, 1, 1, 1));
    store<kinds::Line>(jg, line(1, 1, 0, 0, 1));
    store<kinds::Line>(jg, line(0, 0, 1, 0, 2));     // next polyline
    store<kinds::Line>(jg, line(5, 5, 6, 6, 2));     // a gap in it
    store<kinds::Line>(jg, line(6, 6, 7, 7, 2, 3));  // another colour
    store<kinds::Line>(jg, line(7, 7, 8, 8));        // free lines never join
    store<kinds::Line>(jg, line(8, 8, 9, 9));
    const Scene scene = buildScene(jg);
    ASSERT_EQ(scene.shapes.size(), 6u);
    EXPECT_EQ(scene.shapes[0].points.size(), 4u);
    for (std::size_t i = 1; i < scene.shapes.size(); ++i)
        EXPECT_EQ(scene.shapes[i].points.size(), 2u) << i;
}

TEST(PreviewScene, ExtentCoversCirclesAndTextBoxes) {
    TJGdata jg;
    TJwwEntCircle circle;
    circle.cx = 100;
    circle.cy = 50;
    circle.cr = 10;
    store<kinds::Circle>(jg, circle);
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
    jg.Zusun = true;  // the file holds paper dimensions
    EXPECT_DOUBLE_EQ(buildScene(jg).shapes[0].textHeight, 3);
}

TEST(PreviewScene, BadIndexEntriesAndNonFiniteGeometryAreLeftOut) {
    TJGdata jg;
    store<kinds::Line>(jg, line(0, 0, 1, 1));
    jg.EntNo.push_back({1, 7});  // names no stored line
    jg.EntNo.push_back({0, 0});  // no such kind
    jg.EntNo.push_back({99, 0});
    jg.EntN += 3;
    store<kinds::Line>(jg, line(0, 0, std::numeric_limits<double>::infinity(), 1));
    jg.EntN += 5;  // more entries counted than the index holds
    const Scene scene = buildScene(jg);
    ASSERT_EQ(scene.shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.extent.maxX, 1);
}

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

TEST(PreviewViewport, DegenerateExtentsStillGiveAPicture) {
    const double inf = std::numeric_limits<double>::max();
    const Extent cases[] = {
        Extent{},                             // nothing drawn
        Extent{5, 5, 5, 5, false},            // a single point
        Extent{0, 3, 100, 3, false},          // a horizontal line
        Extent{-inf, -inf, inf, inf, false},  // too wide to measure
    };
    for (const Extent& e : cases) {
        const Viewport v = fitViewport(e, 400, 20);
        EXPECT_GE(v.width, 40);
        EXPECT_LE(v.width, 400);
        EXPECT_GE(v.height, 40);
        EXPECT_LE(v.height, 400);
        EXPECT_TRUE(std::isfinite(v.scale) && v.scale > 0);
    }
}

TEST(PreviewViewport, OutlinesDropPointsWithinHalfAPixel) {
    Viewport v;  // one pixel per unit, y flipped
    v.offsetY = 100;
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
