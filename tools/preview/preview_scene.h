// preview_scene.h - the picture of a selection, as plain geometry.
//
// Turns the entities stored in the exchange data into shapes in drawing coordinates
// (millimetres, y up): polylines, filled polygons, texts and pixel-sized marks, each in the
// colour the host shows it in. A writer (SVG, or PNG through Qt) then only maps the points
// into the picture with a Viewport and draws. Nothing here depends on a toolkit.
#pragma once

#include <climits>      // INT_MAX: to the end of the order index
#include <cstdint>      // colour channels
#include <functional>   // the shape sink
#include <string>       // texts
#include <string_view>  // text arguments
#include <vector>       // shapes and points

class TJGdata;

namespace tovrek::preview {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour of a stored colour number, by the host's screen colour table (1..9 and
// 101..116); any other number is black.
Rgb colourOfNumber(int colourNumber);

// An RGB value as the host writes it: r + 256 * g + 65536 * b.
Rgb colourOfRgbValue(int value);

enum class Geometry {
    Polyline,  // points joined in order, not filled
    Polygon,   // closed and filled
    Text,      // text at origin along angle
    Mark,      // a mark of fixed pixel size at points[0] (points and markers)
    Ellipse,   // a whole ellipse, not filled, round points[0]: only with
               // SceneOptions::wholeEllipses
};

struct Shape {
    int kind = 0;  // JwwKind code of the entity drawn; writers label elements with its name
    Geometry geometry = Geometry::Polyline;
    Rgb colour;
    bool bold = false;          // solid lines and arcs are drawn thicker
    std::vector<Point> points;  // polyline, polygon, or the mark's position
    std::u16string text;        // Geometry::Text
    double textHeight = 0.0;    // character height in drawing units
    double textLength = 0.0;    // length of the whole text line in drawing units
    double angleDegrees = 0.0;  // direction of a text line, a marker or an ellipse's own x axis
    double radiusX = 0.0;       // Geometry::Ellipse: along its own x axis, drawing units
    double radiusY = 0.0;       // and along its own y axis
    int markerCode = 0;         // Geometry::Mark of a marker; 0 for a plain point
    int entityIndex = -1;       // position in the order index
};

// Bounding box of everything drawn; empty until the first point is added.
struct Extent {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool empty = true;
    void add(Point p);
    double width() const { return empty ? 0.0 : maxX - minX; }
    double height() const { return empty ? 0.0 : maxY - minY; }
};

struct Scene {
    std::vector<Shape> shapes;  // in order-index order, so later entities draw on top
    Extent extent;
};

// Which entities become shapes, and how.
struct SceneOptions {
    int firstEntity = 0;  // the part of the order index drawn: [firstEntity, endEntity)
    int endEntity = INT_MAX;
    bool faded = false;         // colours mixed mostly with white: a drawing under an answer
    double arcTolerance = 0.0;  // the most an arc's chord may stray from it, in drawing units;
                                // 0 samples every arc at 3 degrees a segment
    // Whole ellipses (circles, closed arcs, whole circumference solids) as Geometry::Ellipse
    // instead of sampled polylines, for a writer that draws the curve itself.
    bool wholeEllipses = false;
};

// Hands the shapes of the chosen entities to sink one at a time, in order, and returns their
// extent; nothing is kept, so a selection of any size needs the memory of one shape. The
// extent of arcs and ellipses is exact, whatever their sampling.
using ShapeSink = std::function<void(const Shape&)>;
Extent forEachShape(const TJGdata& jg, const SceneOptions& options, const ShapeSink& sink);

// The extent alone, without sampling any arc.
Extent sceneExtent(const TJGdata& jg, const SceneOptions& options);

// Points along an elliptical arc: centre (cx, cy), radius r along its own x axis, flatness
// (radius along its own y axis divided by r, 1 for a circle), tilt in degrees, from the
// start angle over the sweep (degrees, counter-clockwise; parametric angles of the
// unflattened circle). At most 3 degrees per segment and at least 4 segments, so that
// small and large arcs alike look round. With a tolerance (drawing units) segments grow up
// to the length at which the chord strays that far from the arc, so that an arc a few pixels
// wide needs no 120 points. First and last point lie exactly on the ends.
std::vector<Point> sampleArc(double cx, double cy, double r, double flatness, double tilt,
                             double startDegrees, double sweepDegrees, double tolerance = 0.0);

// The outline of a Geometry::Ellipse shape sampled as sampleArc samples a whole turn.
std::vector<Point> ellipseOutline(const Shape& ellipse, double tolerance);

// The sweep from start to end angle counter-clockwise, in (0, 360]: equal angles mean a
// whole turn, as the host writes a closed ellipse.
double sweepBetween(double startDegrees, double endDegrees);

// Length of a text line as the host lays it out: full-width characters take the character
// width, half-width ones (ASCII and half-width katakana) half of it, with the spacing
// between characters.
double textLineLength(std::u16string_view text, double charWidth, double spacing);

// Every selected entity (kinds 1 to 15) as shapes, with their extent. Texts are sized in
// drawing units: their paper size times the scale of their layer group, unless the file
// holds paper dimensions ("bz"). Consecutive lines of
// one polyline that meet end to start become one shape. Entries of the order index that
// name no stored record are passed over.
Scene buildScene(const TJGdata& jg);

// What a preview marks beside the entities: the points the user indicated, with their
// numbers, and the selection range.
struct IndicatedPoint {
    int number = 0;
    Point at;
};
struct Marks {
    std::vector<IndicatedPoint> points;
    Extent range;  // empty when the host sent none (all four values 0) or it is not finite
};
Marks marksOf(const TJGdata& jg);

// Maps drawing coordinates into a picture of width x height pixels: the extent fitted with
// the margin on every side, aspect ratio kept, y pointing down in the picture.
struct Viewport {
    double scale = 1.0;  // pixels per drawing unit
    double offsetX = 0.0, offsetY = 0.0;
    int width = 0, height = 0;
    Point toPicture(Point p) const { return {offsetX + p.x * scale, offsetY - p.y * scale}; }
};

// The points of a polyline or polygon in picture coordinates, leaving out every point less
// than half a pixel from the last one kept (the first and the last point always stay): a
// circle a few pixels wide needs no 120 points, and a large selection stays a small picture.
std::vector<Point> pictureOutline(const Viewport& viewport, const std::vector<Point>& points);

// The picture size for an extent: the longer side gets longestSide pixels (margins
// included), the other side follows the extent's aspect ratio. Extents too wide for a double
// to hold their width, and extents too small to divide by, fit as well.
Viewport fitViewport(const Extent& extent, int longestSide, int margin);

// A whole preview: parts of one exchange data drawn one over the other (a faded drawing under
// an answer, or the entities alone), then the marks.
struct Picture {
    const TJGdata* data = nullptr;
    struct Layer {
        const char* name = "entities";  // the SVG group's class
        SceneOptions options;
    };
    std::vector<Layer> layers;
    Marks marks;
    bool drawPoints = true;
    bool drawRange = true;
};

// Everything a picture shows: its layers, and the marks it draws.
Extent pictureExtent(const Picture& picture);

// The arc tolerance that keeps arcs round to a tenth of a pixel at the viewport's scale.
double arcToleranceFor(const Viewport& viewport);

}  // namespace tovrek::preview
