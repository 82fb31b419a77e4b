// Draws the preview scene with QPainter into an image and saves it as PNG.

#include "png_writer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>      // std::equal, std::min, std::max
#include <cmath>          // std::cos, std::sin
#include <cstdint>        // counts of entities
#include <cstdio>         // std::fprintf of Qt's errors
#include <functional>     // std::hash of a text
#include <map>            // fonts by pixel size
#include <memory>         // the application object for the drawing, the fonts
#include <numbers>        // pi
#include <tuple>          // the texts' keys
#include <unordered_map>  // glyphs by character, pixel size and colour
#include <unordered_set>  // the texts seen once

#include "JwwGaibu.h"  // JwwKind
#include "aliased_lines.h"
#include "placed_images.h"
#include "png_encoding.h"

namespace tovrek::preview {

namespace {

QColor qcolour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QPolygonF polygon(const std::vector<Point>& points, const Viewport& v) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (Point q : pictureOutline(v, points)) poly << QPointF(q.x, q.y);
    return poly;
}

// Texts in the host's layout: the glyphs stretched to the laid-out length. Latin letters,
// kana and ideographs are put together from images of their glyphs, each drawn once per
// character, pixel size and colour; any other text is laid out whole, once. A text seen a
// second time is kept as one image of its own (its characters, pixel size and colour), so that
// it is placed in one piece; a text seen once has its glyphs placed one by one. Every image is
// placed under the text's own stretch and turn, smoothed, straight into the picture (Qt's
// painter spent several times the pixels' cost on setting up each image). Drawn directly,
// every text would be laid out twice (measured, then drawn) and, as each stretch is a
// transform of its own, have its glyphs rendered anew by the font engine. A text too small to
// read is drawn as its pale box, as its glyphs would be a smudge.
class TextPainter {
public:
    explicit TextPainter(const PixelBuffer& picture) : picture_(picture) {}

    void draw(QPainter& painter, const Shape& s, const Viewport& v) {
        const double size = s.textHeight * v.scale;
        if (!(size >= 0.5) || s.text.empty()) return;
        const Point at = v.toPicture(s.points[0]);
        const double length = s.textLength * v.scale;
        QTransform place;
        place.translate(at.x, at.y);
        place.rotate(-s.angleDegrees);
        if (size < kLegiblePixels) {
            if (!(length > 0.0)) return;
            QColor pale = qcolour(s.colour);
            pale.setAlpha(96);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pale);
            painter.drawPolygon(place.map(QPolygonF(QRectF(0.0, -size, length, size))));
            return;
        }
        const int pixels = std::max(1, static_cast<int>(std::lround(size)));
        const bool composed = pixels <= kMostComposedPixels && composable(s.text);
        TextImage* image = imageOf(s.text, pixels, s.colour, composed);
        if (!image) {
            placeGlyphs(s.text, fontOf(pixels), pixels, s.colour, place, length);
            return;
        }
        if (image->image.isNull()) return;
        const double stretch = image->advance > 0.0 && length > 0.0 ? length / image->advance : 1.0;
        if (s.angleDegrees == 0.0 && stretch <= kMostStretch) {
            placeUpright(*image, stretch, at);
            return;
        }
        place.scale(stretch, 1.0);
        place.translate(image->origin.x(), image->origin.y());
        placeImage(picture_, pixelsOf(image->image), placementOf(place));
    }

private:
    static constexpr double kLegiblePixels = 4.0;
    // The images kept at most, in bytes; past it the cache starts afresh.
    static constexpr qsizetype kMostImageBytes = 64 << 20;
    static constexpr int kWidestImage = 1 << 14;
    // Texts larger than this are laid out whole: their glyphs would take much memory each.
    static constexpr int kMostComposedPixels = 128;
    // An upright text seen again is placed from its image stretched and moved by a quarter
    // pixel: each pixel is then blended without smoothing, and a text lies within an eighth of
    // a pixel of where it would lie smoothed. Stretches beyond kMostStretch are smoothed.
    static constexpr int kPhases = 4;
    static constexpr double kMostStretch = 16.0;
    static constexpr std::size_t kMostVariants = 4 * kPhases * kPhases;
    // The texts remembered as seen once, at most; past it they are forgotten.
    static constexpr std::size_t kMostSeenOnce = 1 << 20;

    struct Font {
        QFont font;
        QFontMetricsF metrics;
        explicit Font(int pixels) : font(sized(pixels)), metrics(font) {}
        static QFont sized(int pixels) {
            QFont f(QStringLiteral("sans-serif"));
            f.setPixelSize(pixels);
            return f;
        }
    };
    // An upright text's image stretched and moved by a part of a pixel, ready to be placed
    // by whole pixels.
    struct Variant {
        double stretch = 1.0;
        int phase = 0;  // kPhases times the part of a pixel across, plus as much times down
        QImage image;
        ImagePixels pixels;  // image's, asked of it once
    };
    struct TextImage {
        QImage image;   // the text unstretched, on a transparent ground, a blank pixel around
        QPoint origin;  // the image's corner from the start of the baseline
        double advance = 0.0;
        std::vector<Variant> variants;
    };
    using Key = std::tuple<int, std::uint32_t, std::u16string>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            const std::size_t sizeAndColour =
                static_cast<std::size_t>(std::get<0>(k)) << 24 ^ std::get<1>(k);
            return std::hash<std::u16string>()(std::get<2>(k)) ^
                   sizeAndColour * 0x9E3779B97F4A7C15u;
        }
    };

    const Font& fontOf(int pixels) {
        auto it = fonts_.find(pixels);
        if (it == fonts_.end()) it = fonts_.emplace(pixels, std::make_unique<Font>(pixels)).first;
        return *it->second;
    }

    // The text's own image; none for a text put together from glyphs and not seen before,
    // whose glyphs are then placed one by one.
    TextImage* imageOf(const std::u16string& text, int pixels, Rgb colour, bool composed) {
        std::get<0>(key_) = pixels;
        std::get<1>(key_) = static_cast<std::uint32_t>(colour.r << 16 | colour.g << 8 | colour.b);
        std::get<2>(key_) = text;
        if (bytes_ > kMostImageBytes) {
            images_.clear();
            bytes_ = 0;
        }
        auto it = images_.find(key_);
        if (it != images_.end()) return &it->second;
        if (composed) {
            if (seenOnce_.size() >= kMostSeenOnce) seenOnce_.clear();
            if (seenOnce_.insert(KeyHash()(key_)).second) return nullptr;
        }
        const Font& font = fontOf(pixels);
        TextImage made =
            composed ? putTogether(text, font, pixels, colour) : laidOut(text, font, colour);
        bytes_ += made.image.sizeInBytes();
        return &images_.emplace(key_, std::move(made)).first->second;
    }

    // The image's room around the text: its ascent on both sides and above, its descent
    // below, two pixels more each, for glyphs reaching beyond their advance.
    static int ascentRoom(const Font& font) {
        return static_cast<int>(std::ceil(font.metrics.ascent())) + 2;
    }
    static int descentRoom(const Font& font) {
        return static_cast<int>(std::ceil(font.metrics.descent())) + 2;
    }
    static QImage transparentImage(int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    // The part of image that holds ink and a transparent pixel around it, its corner moved
    // along in corner; a null image when there is none. Placing an image then blends few
    // empty pixels.
    static QImage inkOnly(const QImage& image, QPoint& corner) {
        const int width = image.width(), height = image.height();
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(row[x]) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return QImage();
        // A transparent pixel on every side, which placeImage's smoothing takes as the image's
        // surroundings.
        corner += QPoint(left - 1, top - 1);
        return image.copy(left - 1, top - 1, right - left + 3, bottom - top + 3);
    }

    // The text laid out as a whole (shaping, kerning, the fonts of every script).
    static TextImage laidOut(const std::u16string& text, const Font& font, Rgb colour) {
        const QString q = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        TextImage made;
        QTextLayout layout(q, font.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        made.advance = line.isValid() ? line.naturalTextWidth() : 0.0;
        const int ascent = ascentRoom(font);
        const int width = static_cast<int>(std::ceil(made.advance)) + 2 * ascent;
        made.origin = QPoint(-ascent, -ascent);
        if (line.isValid() && width > 0 && width <= kWidestImage) {
            QImage drawn = transparentImage(width, ascent + descentRoom(font));
            QPainter p(&drawn);
            p.setPen(qcolour(colour));
            layout.draw(&p, QPointF(ascent, ascent - line.ascent()));
            p.end();
            made.image = inkOnly(drawn, made.origin);
        }
        return made;
    }

    // Characters that are each drawn alike alone and among others: Latin letters, digits and
    // signs, kana, CJK ideographs and full-width forms. Laying out a distinct text as a whole
    // took most of a large drawing's texts' time; glyph by glyph, each glyph is drawn once.
    // Kerning between Latin letters is lost, which the stretch to the host's length hides.
    static bool composable(const std::u16string& text) {
        return std::all_of(text.begin(), text.end(), [](char16_t c) {
            return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ||
                   (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                   (c >= 0xFF01 && c <= 0xFF9F);
        });
    }

    struct Glyph {
        QImage image;   // its ink only, in its colour, a blank pixel around
        QPoint offset;  // the image's corner from the pen's position on the baseline
        double advance = 0.0;
    };

    const Glyph& glyphOf(char16_t c, const Font& font, int pixels, Rgb colour) {
        const std::uint64_t key = static_cast<std::uint64_t>(pixels) << 40 |
                                  static_cast<std::uint64_t>(colour.r) << 32 |
                                  static_cast<std::uint64_t>(colour.g) << 24 |
                                  static_cast<std::uint64_t>(colour.b) << 16 | c;
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        const QString q{QChar(c)};
        Glyph g;
        g.advance = font.metrics.horizontalAdvance(q);
        const int ascent = ascentRoom(font);
        QImage drawn = transparentImage(static_cast<int>(std::ceil(g.advance)) + 2 * ascent,
                                        ascent + descentRoom(font));
        {
            QPainter p(&drawn);
            p.setFont(font.font);
            p.setPen(qcolour(colour));
            p.drawText(QPointF(ascent, ascent), q);
        }
        g.offset = QPoint(-ascent, -ascent);
        g.image = inkOnly(drawn, g.offset);
        glyphBytes_ += g.image.sizeInBytes();
        if (glyphBytes_ > kMostImageBytes / 4) {
            glyphs_.clear();
            glyphBytes_ = g.image.sizeInBytes();
        }
        return glyphs_.emplace(key, std::move(g)).first->second;
    }

    static ImagePixels pixelsOf(const QImage& image) {
        return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                image.height(), static_cast<int>(image.bytesPerLine() / 4)};
    }
    static PixelBuffer bufferOf(QImage& image) {
        return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                static_cast<int>(image.bytesPerLine() / 4)};
    }
    static Placement placementOf(const QTransform& t) {
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }

    // Calls place(glyph, corner) for each glyph with ink, its corner from the start of the
    // baseline: side by side, each at its advance rounded to a whole pixel. Returns the
    // advance of the whole text.
    template <class Place>
    double forEachGlyph(const std::u16string& text, const Font& font, int pixels, Rgb colour,
                        Place place) {
        double pen = 0.0;
        for (const char16_t c : text) {
            const Glyph& g = glyphOf(c, font, pixels, colour);
            if (!g.image.isNull())
                place(g, QPoint(static_cast<int>(std::lround(pen)) + g.offset.x(), g.offset.y()));
            pen += g.advance;
        }
        return pen;
    }

    // An upright text's image placed with its start at the picture point at, from the variant
    // of its stretch and of the nearest quarter pixel.
    void placeUpright(TextImage& text, double stretch, Point at) {
        const double x = at.x + text.origin.x() * stretch, y = at.y + text.origin.y();
        if (!(std::abs(x) < 1e9 && std::abs(y) < 1e9)) return;
        double wholeX = std::floor(x), wholeY = std::floor(y);
        int partX = static_cast<int>(std::lround((x - wholeX) * kPhases));
        int partY = static_cast<int>(std::lround((y - wholeY) * kPhases));
        if (partX == kPhases) partX = 0, wholeX += 1.0;
        if (partY == kPhases) partY = 0, wholeY += 1.0;
        const int phase = partX * kPhases + partY;
        const ImagePixels* variant = nullptr;
        for (const Variant& v : text.variants)
            if (v.phase == phase && v.stretch == stretch) {
                variant = &v.pixels;
                break;
            }
        if (!variant) {
            if (text.variants.size() >= kMostVariants) text.variants.clear();
            // One pixel of room on every side, the first one blank.
            const double left = 1.0 + static_cast<double>(partX) / kPhases;
            const double top = 1.0 + static_cast<double>(partY) / kPhases;
            QImage image = transparentImage(
                static_cast<int>(std::ceil(left + text.image.width() * stretch)) + 2,
                text.image.height() + 2);
            placeImage(bufferOf(image), pixelsOf(text.image), {stretch, 0.0, 0.0, 1.0, left, top});
            bytes_ += image.sizeInBytes();
            const ImagePixels pixels = pixelsOf(image);
            text.variants.push_back({stretch, phase, std::move(image), pixels});
            variant = &text.variants.back().pixels;
        }
        placeImageAt(picture_, *variant, static_cast<int>(wholeX) - 1,
                     static_cast<int>(wholeY) - 1);
    }

    // The glyphs placed straight into the picture, stretched together to the host's length.
    void placeGlyphs(const std::u16string& text, const Font& font, int pixels, Rgb colour,
                     QTransform place, double length) {
        const double advance =
            forEachGlyph(text, font, pixels, colour, [](const Glyph&, QPoint) {});
        if (advance > 0.0 && length > 0.0) place.scale(length / advance, 1.0);
        forEachGlyph(text, font, pixels, colour, [&](const Glyph& g, QPoint corner) {
            QTransform glyphPlace = place;
            glyphPlace.translate(corner.x(), corner.y());
            placeImage(picture_, pixelsOf(g.image), placementOf(glyphPlace));
        });
    }

    // The glyphs put together into the text's own image, cut to their images' extent.
    TextImage putTogether(const std::u16string& text, const Font& font, int pixels, Rgb colour) {
        TextImage made;
        QRect extent;
        made.advance = forEachGlyph(text, font, pixels, colour, [&](const Glyph& g, QPoint corner) {
            extent |= QRect(corner, g.image.size());
        });
        if (extent.isEmpty() || extent.width() > kWidestImage) return made;
        made.origin = extent.topLeft();
        made.image = transparentImage(extent.width(), extent.height());
        const PixelBuffer into = bufferOf(made.image);
        forEachGlyph(text, font, pixels, colour, [&](const Glyph& g, QPoint corner) {
            const QPoint at = corner - made.origin;
            placeImage(into, pixelsOf(g.image),
                       {1.0, 0.0, 0.0, 1.0, double(at.x()), double(at.y())});
        });
        return made;
    }

    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    qsizetype glyphBytes_ = 0;
    std::map<int, std::unique_ptr<Font>> fonts_;
    std::unordered_map<Key, TextImage, KeyHash> images_;  // a map's compares were a tenth of it
    std::unordered_set<std::size_t> seenOnce_;            // the texts' hashes
    Key key_;  // reused, so that a text found costs no allocation
    qsizetype bytes_ = 0;
    const PixelBuffer& picture_;
};

// How strokes are drawn: antialiased, unless the picture has more entities than
// kMostAntialiasedEntities. At that density a stroke is mostly lost among its neighbours
// anyway, and blending every stroke's edge into a picture too large for the cache took most
// of the drawing's time; the thin ones are then set pixel by pixel (drawAliasedLine), as
// Qt's painter spent more on setting up each line than on its pixels. Fills and texts stay
// antialiased.
constexpr std::int64_t kMostAntialiasedEntities = 100000;

class Smoothing {
public:
    Smoothing(QPainter& painter, const PixelBuffer& pixels, bool smoothStrokes)
        : painter_(painter), strokes_(smoothStrokes), pixels_(pixels) {
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }
    void forStroke() { set(strokes_); }
    void forFill() { set(true); }
    // The picture's pixels when thin strokes are drawn without the painter, else nothing.
    const PixelBuffer* aliasedPixels() const { return strokes_ ? nullptr : &pixels_; }

private:
    void set(bool on) {
        if (on == current_) return;
        painter_.setRenderHint(QPainter::Antialiasing, on);
        current_ = on;
    }
    QPainter& painter_;
    bool strokes_;
    bool current_ = true;
    const PixelBuffer& pixels_;
};

std::int64_t entitiesDrawn(const Picture& picture) {
    if (!picture.data) return 0;
    const TJGdata& jg = *picture.data;
    const std::int64_t n =
        std::min<std::int64_t>(jg.EntN, static_cast<std::int64_t>(jg.EntNo.size()));
    std::int64_t count = 0;
    for (const Picture::Layer& layer : picture.layers) {
        const std::int64_t first = std::max(0, layer.options.firstEntity);
        const std::int64_t end = std::min<std::int64_t>(n, layer.options.endEntity);
        if (end > first) count += end - first;
    }
    return count;
}

// Whether b draws exactly what a drew: a shape drawn again over itself adds nothing a
// viewer could tell apart (only its antialiased edge would darken), so it is drawn once.
bool sameShape(const Shape& a, const Shape& b) {
    auto samePoints = [](const std::vector<Point>& p, const std::vector<Point>& q) {
        return std::equal(p.begin(), p.end(), q.begin(), q.end(),
                          [](Point u, Point w) { return u.x == w.x && u.y == w.y; });
    };
    return a.geometry == b.geometry && a.kind == b.kind && a.colour == b.colour &&
           a.bold == b.bold && a.textHeight == b.textHeight && a.textLength == b.textLength &&
           a.angleDegrees == b.angleDegrees && a.radiusX == b.radiusX && a.radiusY == b.radiusY &&
           a.markerCode == b.markerCode && a.text == b.text && samePoints(a.points, b.points);
}

void drawMark(QPainter& painter, const Shape& s, const Viewport& v) {
    const Point at = v.toPicture(s.points[0]);
    const QPointF c(at.x, at.y);
    if (s.kind == tovrek::JwwKind::Point) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qcolour(s.colour));
        painter.drawEllipse(c, 2.0, 2.0);
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(qcolour(s.colour), 1.5));
    if (s.kind == tovrek::JwwKind::Block) {
        painter.drawRect(QRectF(c.x() - 4.0, c.y() - 4.0, 8.0, 8.0));
        return;
    }
    const double a = -s.angleDegrees * std::numbers::pi / 180.0;
    const QPointF d(std::cos(a) * 5.0, std::sin(a) * 5.0);
    const QPointF e(-d.y(), d.x());
    painter.drawLine(c - d, c + d);
    painter.drawLine(c - e, c + e);
}

void drawPolyline(QPainter& painter, const Shape& s, const std::vector<Point>& points,
                  const Viewport& v) {
    QPen pen(qcolour(s.colour), s.bold ? 2.5 : 1.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(polygon(points, v));
}

void drawStroke(QPainter& painter, const Smoothing& smoothing, const Shape& s,
                const std::vector<Point>& points, const Viewport& v) {
    const PixelBuffer* pixels = smoothing.aliasedPixels();
    if (points.empty()) return;
    if (!pixels || s.bold) {
        drawPolyline(painter, s, points, v);
        return;
    }
    const std::uint32_t colour = qcolour(s.colour).rgb();
    Point from = v.toPicture(points[0]);
    if (points.size() == 1) drawAliasedLine(*pixels, from.x, from.y, from.x, from.y, colour);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point to = v.toPicture(points[i]);
        drawAliasedLine(*pixels, from.x, from.y, to.x, to.y, colour);
        from = to;
    }
}

// A thin untilted ellipse of a large drawing, drawn whole instead of sampled: a circle took
// tens of segments, each a line of its own. One less than kSampledPixels across is sampled
// still, as its few pixels would not look round either way.
bool drawnWhole(const Smoothing& smoothing, const Shape& s, const Viewport& v) {
    constexpr double kSampledPixels = 2.0;
    const PixelBuffer* pixels = smoothing.aliasedPixels();
    const double rx = s.radiusX * v.scale, ry = s.radiusY * v.scale;
    if (!pixels || s.bold || s.points.empty() || !(rx >= kSampledPixels) ||
        !(ry >= kSampledPixels) || (s.angleDegrees != 0.0 && s.radiusX != s.radiusY))
        return false;
    const Point c = v.toPicture(s.points[0]);
    drawAliasedEllipse(*pixels, c.x, c.y, rx, ry, qcolour(s.colour).rgb());
    return true;
}

void drawShape(QPainter& painter, Smoothing& smoothing, TextPainter& texts, const Shape& s,
               const Viewport& v) {
    switch (s.geometry) {
        case Geometry::Polyline:
            smoothing.forStroke();
            drawStroke(painter, smoothing, s, s.points, v);
            break;
        case Geometry::Ellipse:
            smoothing.forStroke();
            if (!drawnWhole(smoothing, s, v))
                drawStroke(painter, smoothing, s, ellipseOutline(s, arcToleranceFor(v)), v);
            break;
        case Geometry::Polygon:
            smoothing.forFill();
            painter.setPen(Qt::NoPen);
            painter.setBrush(qcolour(s.colour));
            painter.drawPolygon(polygon(s.points, v), Qt::WindingFill);
            break;
        case Geometry::Text:
            smoothing.forFill();
            texts.draw(painter, s, v);
            break;
        case Geometry::Mark:
            smoothing.forStroke();
            drawMark(painter, s, v);
            break;
    }
}

// The selection range dashed, the indicated points as numbered rings, as in the SVG.
void drawMarks(QPainter& painter, const Picture& picture, const Viewport& v) {
    const QColor rangeColour(0x00, 0x70, 0xc0), pointColour(0xd0, 0x00, 0x00);
    const Extent& r = picture.marks.range;
    if (picture.drawRange && !r.empty) {
        QPen pen(rangeColour, 1.0);
        pen.setDashPattern({6.0, 4.0});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const Point a = v.toPicture({r.minX, r.maxY}), b = v.toPicture({r.maxX, r.minY});
        painter.drawRect(QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)));
    }
    if (!picture.drawPoints) return;
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (const IndicatedPoint& p : picture.marks.points) {
        const Point at = v.toPicture(p.at);
        painter.setPen(QPen(pointColour, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(at.x, at.y), 4.0, 4.0);
        painter.drawText(QPointF(at.x + 6.0, at.y - 6.0), QString::number(p.number));
    }
}

// Qt's notes and warnings (no runtime folder, no display, a font it replaced) say nothing
// about the picture; only its errors reach standard error.
void criticalQtMessagesOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tovrek-cli: %s\n", message.toLocal8Bit().constData());
}

struct QuietQt {
    QtMessageHandler previous = qInstallMessageHandler(criticalQtMessagesOnly);
    ~QuietQt() { qInstallMessageHandler(previous); }
};

// Qt without a display: the offscreen platform, unless QT_QPA_PLATFORM says otherwise.
void startQt(std::unique_ptr<QGuiApplication>& app) {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tovrek-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

bool writePng(const Picture& picture, int longestSide, int margin, const ByteSink& out,
              std::string& error) {
    const QuietQt quiet;
    std::unique_ptr<QGuiApplication> app;
    startQt(app);

    const Viewport v = fitViewport(pictureExtent(picture), longestSide, margin);
    QImage image(v.width, v.height, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "the picture is too large";
        return false;
    }
    image.fill(Qt::white);
    const PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                             image.height(), static_cast<int>(image.bytesPerLine() / 4)};
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Smoothing smoothing(painter, pixels, entitiesDrawn(picture) <= kMostAntialiasedEntities);
        TextPainter texts(pixels);
        Shape last;
        bool drawnOne = false;
        if (picture.data) {
            for (const Picture::Layer& layer : picture.layers) {
                SceneOptions options = layer.options;
                options.arcTolerance = arcToleranceFor(v);
                // Whole ellipses are sampled only when drawn, not when passed over.
                options.wholeEllipses = true;
                forEachShape(*picture.data, options, [&](const Shape& s) {
                    if (drawnOne && sameShape(s, last)) return;
                    drawShape(painter, smoothing, texts, s, v);
                    last = s;
                    drawnOne = true;
                });
            }
        }
        smoothing.forFill();
        drawMarks(painter, picture, v);
    }
    return encodePng(pixels, image.dotsPerMeterX(), out, error);
}

}  // namespace tovrek::preview
