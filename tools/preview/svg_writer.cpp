// Writes the preview scene as SVG: shapes mapped into pixels, numbers with two decimals,
// texts escaped for XML.

#include "svg_writer.h"

#include <charconv>  // std::to_chars: locale-independent numbers
#include <cmath>     // std::cos, std::sin
#include <numbers>   // pi

#include "JwwGaibu.h"      // JwwKind
#include "entity_kinds.h"  // kind names
#include "platform/unicode.h"

namespace tovrek::preview {

namespace {

constexpr double kPointRadius = 2.0;  // pixels
constexpr double kMarkerSize = 5.0;   // half the size of a marker's cross, pixels
constexpr double kBlockSize = 4.0;    // half the side of a block's square, pixels
constexpr double kPi = std::numbers::pi;

void appendNumber(std::string& out, double v) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // "-0.00" and trailing zeros carry nothing.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    if (text == "-0") text = "0";
    out += text;
}

std::string hexColour(Rgb c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s = "#";
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        s += kDigits[v >> 4];
        s += kDigits[v & 0xF];
    }
    return s;
}

// XML text: markup characters escaped, characters XML forbids (controls) left out.
std::string xmlText(std::u16string_view text) {
    const std::string utf8 = jwwgaibu::platform::utf16ToUtf8(text);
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
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
                break;
        }
    }
    return out;
}

class SvgWriter {
public:
    SvgWriter(const Scene& scene, const Viewport& viewport) : scene_(scene), v_(viewport) {}

    std::string write() {
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
        out_ += std::to_string(v_.width) + "\" height=\"" + std::to_string(v_.height);
        out_ += "\" viewBox=\"0 0 " + std::to_string(v_.width) + " " + std::to_string(v_.height);
        out_ += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
        out_ += "<g stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        for (const Shape& s : scene_.shapes) writeShape(s);
        out_ += "</g>\n</svg>\n";
        return std::move(out_);
    }

private:
    void open(const char* element, const Shape& s) {
        out_ += '<';
        out_ += element;
        out_ += " class=\"";
        out_ += jwwgaibu::kindName(s.kind);
        out_ += '"';
    }

    void attribute(const char* name, double value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        appendNumber(out_, value);
        out_ += '"';
    }

    void attribute(const char* name, const std::string& value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"" + value + '"';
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
        const std::string colour = hexColour(s.colour);
        switch (s.geometry) {
            case Geometry::Polyline:
                open("polyline", s);
                points(s.points);
                attribute("fill", std::string("none"));
                attribute("stroke", colour);
                attribute("stroke-width", s.bold ? 2.5 : 1.0);
                out_ += "/>\n";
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

    // The baseline starts at the text's start point; the glyphs are stretched to the
    // text's laid-out length so that size and direction match the drawing.
    void writeText(const Shape& s, const std::string& colour) {
        const Point p = v_.toPicture(s.points[0]);
        const double size = s.textHeight * v_.scale;
        if (!(size > 0.0) || s.text.empty()) return;
        open("text", s);
        attribute("x", p.x);
        attribute("y", p.y);
        attribute("font-size", size);
        attribute("font-family", std::string("sans-serif"));
        attribute("fill", colour);
        if (s.textLength * v_.scale > 0.0) {
            attribute("textLength", s.textLength * v_.scale);
            attribute("lengthAdjust", std::string("spacingAndGlyphs"));
        }
        if (s.angleDegrees != 0.0) {
            std::string rotate = "rotate(";
            appendNumber(rotate, -s.angleDegrees);
            rotate += ' ';
            appendNumber(rotate, p.x);
            rotate += ' ';
            appendNumber(rotate, p.y);
            rotate += ')';
            attribute("transform", rotate);
        }
        out_ += '>' + xmlText(s.text) + "</text>\n";
    }

    // Points are dots, markers crosses turned by their angle, blocks small squares: all of
    // a fixed size in the picture, whatever the scale.
    void writeMark(const Shape& s, const std::string& colour) {
        const Point p = v_.toPicture(s.points[0]);
        if (s.kind == JwwKind::Point) {
            open("circle", s);
            attribute("cx", p.x);
            attribute("cy", p.y);
            attribute("r", kPointRadius);
            attribute("fill", colour);
            out_ += "/>\n";
            return;
        }
        if (s.kind == JwwKind::Block) {
            open("rect", s);
            attribute("x", p.x - kBlockSize);
            attribute("y", p.y - kBlockSize);
            attribute("width", 2 * kBlockSize);
            attribute("height", 2 * kBlockSize);
            attribute("fill", std::string("none"));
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
        attribute("fill", std::string("none"));
        attribute("stroke", colour);
        attribute("stroke-width", 1.5);
        out_ += "/>\n";
    }

    const Scene& scene_;
    const Viewport& v_;
    std::string out_;
};

}  // namespace

std::string renderSvg(const Scene& scene, int longestSide, int margin) {
    const Viewport viewport = fitViewport(scene.extent, longestSide, margin);
    return SvgWriter(scene, viewport).write();
}

}  // namespace tovrek::preview
