// Writes the preview as SVG: shapes mapped into pixels, numbers with at most two decimals,
// texts escaped for XML; written in pieces as the shapes come.

#include "svg_writer.h"

#include <algorithm>  // std::clamp
#include <charconv>   // std::to_chars: locale-independent numbers
#include <cmath>      // std::cos, std::sin, std::llround
#include <numbers>    // pi

#include "JwwGaibu.h"             // JwwKind
#include "tovrek_entity_kinds.h"  // kind names
#include "tovrek_unicode.h"

namespace tovrek::preview {

namespace {

constexpr double kPointRadius = 2.0;      // pixels
constexpr double kMarkerSize = 5.0;       // half the size of a marker's cross, pixels
constexpr double kBlockSize = 4.0;        // half the side of a block's square, pixels
constexpr double kThinnestEllipse = 0.5;  // pixels: the smallest radius drawn as a curve
constexpr double kPi = std::numbers::pi;
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

// Picture coordinates lie within the picture; anything beyond a billion pixels (a text far
// longer than the drawing) is cut there, and a non-finite number is written as 0.
constexpr double kLargestNumber = 1e9;

// v rounded to hundredths, without trailing zeros and without "-0".
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0.0;
    const double scaled = std::clamp(v, -kLargestNumber, kLargestNumber) * 100.0;
    long long hundredths = static_cast<long long>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    out.append(digits, end);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
}

// "#rrggbb".
struct HexColour {
    char text[8];
    explicit HexColour(Rgb c) {
        static constexpr char kDigits[] = "0123456789abcdef";
        text[0] = '#';
        int i = 1;
        for (std::uint8_t v : {c.r, c.g, c.b}) {
            text[i++] = kDigits[v >> 4];
            text[i++] = kDigits[v & 0xF];
        }
        text[7] = '\0';
    }
    std::string_view view() const { return {text, 7}; }
};

// Whether XML allows the code unit in text: not the controls other than tab, not U+FFFE and
// U+FFFF. (A lone surrogate becomes U+FFFD on the way to UTF-8.)
bool allowedInXml(char16_t c) {
    return (c >= 0x20 || c == u'\t') && c != 0xFFFE && c != 0xFFFF;
}

// XML text: markup characters escaped, characters XML forbids left out.
std::string xmlText(std::u16string_view text) {
    std::u16string allowed;
    allowed.reserve(text.size());
    for (char16_t c : text)
        if (allowedInXml(c)) allowed += c;
    const std::string utf8 = tovrek::utf16ToUtf8(allowed);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

class SvgWriter {
public:
    SvgWriter(const Picture& picture, const Viewport& viewport, const ByteSink& sink)
        : picture_(picture), v_(viewport), sink_(sink) {
        out_.reserve(kPieceBytes + 4096);
    }

    bool write() {
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
        out_ += std::to_string(v_.width) + "\" height=\"" + std::to_string(v_.height);
        out_ += "\" viewBox=\"0 0 " + std::to_string(v_.width) + " " + std::to_string(v_.height);
        out_ += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
        if (picture_.data) {
            for (const Picture::Layer& layer : picture_.layers) {
                out_ += "<g class=\"";
                out_ += layer.name;
                out_ += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
                SceneOptions options = layer.options;
                options.arcTolerance = arcToleranceFor(v_);
                options.wholeEllipses = true;
                forEachShape(*picture_.data, options, [this](const Shape& s) {
                    if (!ok_) return;
                    writeShape(s);
                    if (out_.size() >= kPieceBytes) flush();
                });
                out_ += "</g>\n";
            }
        }
        if (picture_.drawRange) writeRange();
        if (picture_.drawPoints) writeIndicatedPoints();
        out_ += "</svg>\n";
        flush();
        return ok_;
    }

private:
    void open(const char* element, const Shape& s) {
        out_ += '<';
        out_ += element;
        out_ += " class=\"";
        out_ += tovrek::kindName(s.kind);
        out_ += '"';
    }

    void attribute(const char* name, double value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        appendNumber(out_, value);
        out_ += '"';
    }

    void attribute(const char* name, std::string_view value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += value;
        out_ += '"';
    }

    void points(const std::vector<Point>& drawingPoints) {
        const std::vector<Point> pts = pictureOutline(v_, drawingPoints);
        out_ += " points=\"";
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (i) out_ += ' ';
            const Point p = pts[i];
            appendNumber(out_, p.x);
            out_ += ',';
            appendNumber(out_, p.y);
        }
        out_ += '"';
    }

    void writeShape(const Shape& s) {
        const HexColour hex(s.colour);
        const std::string_view colour = hex.view();
        switch (s.geometry) {
            case Geometry::Polyline:
                writePolyline(s, s.points, colour);
                break;
            case Geometry::Ellipse:
                writeEllipse(s, colour);
                break;
            case Geometry::Polygon:
                open("polygon", s);
                points(s.points);
                attribute("fill", colour);
                out_ += "/>\n";
                break;
            case Geometry::Text:
                writeText(s, colour);
                break;
            case Geometry::Mark:
                writeMark(s, colour);
                break;
        }
    }

    void writePolyline(const Shape& s, const std::vector<Point>& drawingPoints,
                       std::string_view colour) {
        open("polyline", s);
        points(drawingPoints);
        attribute("fill", "none");
        attribute("stroke", colour);
        attribute("stroke-width", s.bold ? 2.5 : 1.0);
        out_ += "/>\n";
    }

    // The exact curve; an ellipse thinner than half a pixel, which SVG would not draw at a
    // radius of 0, as its sampled outline.
    void writeEllipse(const Shape& s, std::string_view colour) {
        const Point c = v_.toPicture(s.points[0]);
        const double rx = s.radiusX * v_.scale, ry = s.radiusY * v_.scale;
        if (!(std::min(rx, ry) >= kThinnestEllipse))
            return writePolyline(s, ellipseOutline(s, arcToleranceFor(v_)), colour);
        const bool circle = rx == ry;
        open(circle ? "circle" : "ellipse", s);
        attribute("cx", c.x);
        attribute("cy", c.y);
        if (circle) {
            attribute("r", rx);
        } else {
            attribute("rx", rx);
            attribute("ry", ry);
            if (s.angleDegrees != 0.0) attribute("transform", rotation(s.angleDegrees, c));
        }
        attribute("fill", "none");
        attribute("stroke", colour);
        attribute("stroke-width", s.bold ? 2.5 : 1.0);
        out_ += "/>\n";
    }

    // An angle of the drawing (counter-clockwise, y up) as a turn about at in the picture.
    static std::string rotation(double degrees, Point at) {
        std::string rotate = "rotate(";
        appendNumber(rotate, -degrees);
        rotate += ' ';
        appendNumber(rotate, at.x);
        rotate += ' ';
        appendNumber(rotate, at.y);
        rotate += ')';
        return rotate;
    }

    // The baseline starts at the text's start point; the glyphs are stretched to the
    // text's laid-out length so that size and direction match the drawing.
    void writeText(const Shape& s, std::string_view colour) {
        const Point p = v_.toPicture(s.points[0]);
        const double size = s.textHeight * v_.scale;
        if (!(size > 0.0) || s.text.empty()) return;
        open("text", s);
        attribute("x", p.x);
        attribute("y", p.y);
        attribute("font-size", size);
        attribute("font-family", "sans-serif");
        attribute("fill", colour);
        if (s.textLength * v_.scale > 0.0) {
            attribute("textLength", s.textLength * v_.scale);
            attribute("lengthAdjust", "spacingAndGlyphs");
        }
        if (s.angleDegrees != 0.0) attribute("transform", rotation(s.angleDegrees, p));
        out_ += '>';
        out_ += xmlText(s.text);
        out_ += "</text>\n";
    }

    // Points are dots, markers crosses turned by their angle, blocks small squares: all of
    // a fixed size in the picture, whatever the scale.
    void writeMark(const Shape& s, std::string_view colour) {
        const Point p = v_.toPicture(s.points[0]);
        if (s.kind == tovrek::JwwKind::Point) {
            open("circle", s);
            attribute("cx", p.x);
            attribute("cy", p.y);
            attribute("r", kPointRadius);
            attribute("fill", colour);
            out_ += "/>\n";
            return;
        }
        if (s.kind == tovrek::JwwKind::Block) {
            open("rect", s);
            attribute("x", p.x - kBlockSize);
            attribute("y", p.y - kBlockSize);
            attribute("width", 2 * kBlockSize);
            attribute("height", 2 * kBlockSize);
            attribute("fill", "none");
            attribute("stroke", colour);
            out_ += "/>\n";
            return;
        }
        const double a = -s.angleDegrees * kPi / 180.0;
        const double dx = std::cos(a) * kMarkerSize, dy = std::sin(a) * kMarkerSize;
        std::string d = "M";
        auto move = [&](double x, double y, char command) {
            if (command) d += command;
            appendNumber(d, x);
            d += ' ';
            appendNumber(d, y);
        };
        move(p.x - dx, p.y - dy, 0);
        move(p.x + dx, p.y + dy, 'L');
        move(p.x + dy, p.y - dx, 'M');
        move(p.x - dy, p.y + dx, 'L');
        open("path", s);
        attribute("d", d);
        attribute("fill", "none");
        attribute("stroke", colour);
        attribute("stroke-width", 1.5);
        out_ += "/>\n";
    }

    // The selection range as a dashed frame.
    void writeRange() {
        const Extent& r = picture_.marks.range;
        if (r.empty) return;
        const Point a = v_.toPicture({r.minX, r.maxY}), b = v_.toPicture({r.maxX, r.minY});
        out_ += "<rect class=\"selection-range\"";
        attribute("x", a.x);
        attribute("y", a.y);
        attribute("width", b.x - a.x);
        attribute("height", b.y - a.y);
        out_ += " fill=\"none\" stroke=\"#0070c0\" stroke-dasharray=\"6 4\"/>\n";
    }

    // Every indicated point as a ring with its number beside it.
    void writeIndicatedPoints() {
        if (picture_.marks.points.empty()) return;
        out_ +=
            "<g class=\"indicated-points\" fill=\"#d00000\" font-family=\"sans-serif\" "
            "font-size=\"12\">\n";
        for (const IndicatedPoint& p : picture_.marks.points) {
            const Point at = v_.toPicture(p.at);
            out_ += "<circle";
            attribute("cx", at.x);
            attribute("cy", at.y);
            out_ += " r=\"4\" fill=\"none\" stroke=\"#d00000\" stroke-width=\"1.5\"/>\n<text";
            attribute("x", at.x + 6);
            attribute("y", at.y - 6);
            out_ += '>' + std::to_string(p.number) + "</text>\n";
        }
        out_ += "</g>\n";
    }

    void flush() {
        if (ok_ && !out_.empty()) ok_ = sink_(out_);
        out_.clear();
    }

    const Picture& picture_;
    const Viewport& v_;
    const ByteSink& sink_;
    std::string out_;
    bool ok_ = true;
};

}  // namespace

bool writeSvg(const Picture& picture, int longestSide, int margin, const ByteSink& out) {
    const Viewport viewport = fitViewport(pictureExtent(picture), longestSide, margin);
    return SvgWriter(picture, viewport, out).write();
}

std::string renderSvg(const Picture& picture, int longestSide, int margin) {
    std::string svg;
    writeSvg(picture, longestSide, margin, [&svg](std::string_view piece) {
        svg += piece;
        return true;
    });
    return svg;
}

}  // namespace tovrek::preview
