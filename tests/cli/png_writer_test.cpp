// The PNG preview's texts, placed from images of their glyphs or of the whole text, against the
// same texts drawn directly with QPainter: the same ink in the same places.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "aliased_lines.h"
#include "entity_kinds.h"
#include "placed_images.h"
#include "png_encoding.h"
#include "png_writer.h"
#include "preview_scene.h"

using namespace tovrek::preview;

namespace {

// Appends one text as a record plus an entry in the order index. The entry takes the count before
// it is raised, which is the zero-based place the record gets two lines later. EntN and the count
// are kept apart from the vectors' sizes, so each must be raised by hand.
void storeText(TJGdata& jg, double x, double y, double dx, double dy, std::u16string st) {
    TJwwEntText t;
    t.att.Col = 2;
    t.x1 = x;
    t.y1 = y;
    t.x2 = dx;
    t.y2 = dy;
    t.mw = t.mh = 10.0;
    t.st = std::move(st);
    jg.EntNo.push_back({jwwgaibu::kinds::Text::code, jwwgaibu::kinds::Text::count(jg)});
    ++jg.EntN;
    jwwgaibu::kinds::Text::table(jg).push_back(t);
    ++jwwgaibu::kinds::Text::count(jg);
}

// Darkness of each pixel, 0 for white.
std::vector<int> ink(const QImage& image) {
    // Row after row, so pixel (x, y) lands at y * width + x and two images of one size compare by
    // index.
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.push_back(255 - qGray(image.pixel(x, y)));
    return out;
}

}  // namespace

TEST(PngWriter, TextsPutTheInkOfTextsDrawnDirectly) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "png_writer_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    TJGdata jg;
    storeText(jg, 0.0, 0.0, 1.0, 0.0, u"ABC 123 \u8868\u793A");
    storeText(jg, 0.0, 40.0, 1.0, 0.0, u"ABC 123 \u8868\u793A");  // the same text again
    storeText(jg, 20.0, 70.0, 3.0, 1.0, u"W1690\u00D7H2000");     // turned
    // A combining accent: laid out whole rather than glyph by glyph.
    storeText(jg, 0.0, 100.0, 1.0, 0.0, u"Cafe\u0301 \u00C5");
    Picture picture;
    picture.data = &jg;
    picture.layers = {{"entities", {}}};
    picture.drawPoints = picture.drawRange = false;
    std::string png, error;
    ASSERT_TRUE(writePng(
        picture, 400, 10, [&](std::string_view b) { return png.append(b), true; }, error))
        << error;
    const QImage written = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                            static_cast<int>(png.size()), "PNG")
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(written.isNull());

    // Each text measured and drawn under its own stretch, as QPainter draws text.
    const Viewport v = fitViewport(pictureExtent(picture), 400, 10);
    QImage direct(v.width, v.height, QImage::Format_RGB32);
    direct.fill(Qt::white);
    QPainter painter(&direct);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    forEachShape(jg, {}, [&](const Shape& s) {
        const double size = s.textHeight * v.scale;
        ASSERT_GT(size, 10.0);
        QFont font(QStringLiteral("sans-serif"));
        font.setPixelSize(static_cast<int>(std::lround(size)));
        const QString text =
            QString::fromUtf16(s.text.data(), static_cast<qsizetype>(s.text.size()));
        const Point at = v.toPicture(s.points[0]);
        QTransform place;
        place.translate(at.x, at.y);
        place.rotate(-s.angleDegrees);
        place.scale(s.textLength * v.scale / QFontMetricsF(font).horizontalAdvance(text), 1.0);
        painter.setTransform(place);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QPointF(0.0, 0.0), text);
    });
    painter.end();

    ASSERT_EQ(written.size(), direct.size());
    const std::vector<int> a = ink(written), b = ink(direct);
    long total = 0, inkA = 0, inkB = 0, apart = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        inkA += a[i];
        inkB += b[i];
        apart += std::abs(a[i] - b[i]);
        total += std::max(a[i], b[i]);
    }
    ASSERT_GT(inkB, 100 * 255);
    EXPECT_LT(std::abs(inkA - inkB), inkB / 10) << inkA << " against " << inkB;
    // Smoothing the stretched image moves ink by a fraction of a pixel at the glyphs' edges.
    EXPECT_LT(apart, total / 4) << apart << " of " << total;
}

namespace {

// Whether every dark pixel of a, inset pixels or more from its edges, has a dark pixel of b at
// most one pixel away.
bool darkPixelsNear(const QImage& a, const QImage& b, int inset = 0) {
    const auto dark = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qGray(image.pixel(x, y)) < 128;
    };
    for (int y = inset; y < a.height() - inset; ++y)
        for (int x = inset; x < a.width() - inset; ++x) {
            if (!dark(a, x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(b, x + dx, y + dy);
            if (!near) return false;
        }
    return true;
}

}  // namespace

// The strokes of a large drawing, set pixel by pixel, light the pixels Qt's aliased one-pixel
// pen does, give or take one: lines of every direction and length, partly or wholly outside
// the picture. (A line of no length is one pixel, where Qt's pen may draw nothing.)
TEST(AliasedLines, LightThePixelsOfQtsAliasedPen) {
    std::mt19937 random(25);
    std::uniform_real_distribution<double> coordinate(-12.0, 60.0);
    for (int round = 0; round < 2000; ++round) {
        QImage qt(48, 40, QImage::Format_RGB32), own(48, 40, QImage::Format_RGB32);
        qt.fill(Qt::white);
        own.fill(Qt::white);
        const double x0 = coordinate(random), y0 = coordinate(random);
        const double x1 = round % 10 == 0 ? x0 : coordinate(random);
        const double y1 = round % 15 == 0 && round % 10 != 0 ? y0 : coordinate(random);
        {
            QPainter painter(&qt);
            QPen pen(Qt::black, 1.0);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(x0, y0, x1, y1));
        }
        const PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(own.bits()), own.width(),
                                 own.height(), static_cast<int>(own.bytesPerLine() / 4)};
        drawAliasedLine(pixels, x0, y0, x1, y1, 0xFF000000u);
        ASSERT_TRUE(darkPixelsNear(own, qt) && darkPixelsNear(qt, own))
            << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

// The thin lines light, column by column (row by row for steep ones), the pixel under the
// line at the column's centre, the ends clamped to the line's own: the rule worked out for
// each pixel alone, against the stepping drawAliasedLine does, on lines across a picture
// as wide as the preview draws. Only a centre within 10^-4 of a pixel's edge may fall either
// way.
TEST(AliasedLines, FollowTheRuleColumnByColumn) {
    std::mt19937 random(41);
    std::uniform_real_distribution<double> coordinate(-50.0, 1250.0);
    constexpr int kWidth = 1200, kHeight = 1100;
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(kWidth) * kHeight);
    for (int round = 0; round < 300; ++round) {
        std::fill(memory.begin(), memory.end(), 0u);
        double x0 = coordinate(random), y0 = coordinate(random);
        double x1 = coordinate(random), y1 = coordinate(random);
        drawAliasedLine({memory.data(), kWidth, kHeight, kWidth}, x0, y0, x1, y1, 1u);
        const bool across = std::abs(x1 - x0) >= std::abs(y1 - y0);
        if (!across) std::swap(x0, y0), std::swap(x1, y1);
        if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
        const double slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0;
        const int uSize = across ? kWidth : kHeight, vSize = across ? kHeight : kWidth;
        for (int u = std::max(0, static_cast<int>(std::floor(x0)));
             u <= std::min(uSize - 1, static_cast<int>(std::floor(x1))); ++u) {
            const double at = std::clamp(u + 0.5, x0, x1);
            const double v = y0 + (at - x0) * slope;
            if (v < 0.0 || v >= vSize) continue;
            const int row = static_cast<int>(std::floor(v));
            const std::size_t k = across ? static_cast<std::size_t>(row) * kWidth + u
                                         : static_cast<std::size_t>(u) * kWidth + row;
            if (std::abs(v - std::round(v)) > 1e-4) {
                ASSERT_EQ(memory[k], 1u) << "round " << round << " column " << u;
            }
            memory[k] = 0u;
        }
        // Nothing else: at most the pixels on either side of a centre on a pixel's edge.
        ASSERT_LE(std::count(memory.begin(), memory.end(), 1u), 2) << "round " << round;
    }
}

// A whole untilted ellipse drawn at once lights the pixels of its outline sampled and drawn
// as lines, give or take one: circles and flat ellipses of every size, partly outside the
// picture.
TEST(AliasedLines, EllipsesLightThePixelsOfTheirSampledOutline) {
    std::mt19937 random(31);
    std::uniform_real_distribution<double> centre(-10.0, 58.0), radius(2.0, 40.0);
    for (int round = 0; round < 1000; ++round) {
        QImage sampled(48, 40, QImage::Format_RGB32), whole(48, 40, QImage::Format_RGB32);
        sampled.fill(Qt::white);
        whole.fill(Qt::white);
        const double cx = centre(random), cy = centre(random), rx = radius(random);
        const double ry = round % 2 == 0 ? rx : radius(random);
        const auto buffer = [](QImage& image) {
            return PixelBuffer{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                               image.height(), static_cast<int>(image.bytesPerLine() / 4)};
        };
        const std::vector<Point> outline = sampleArc(cx, cy, rx, ry / rx, 0.0, 0.0, 360.0, 0.1);
        for (std::size_t i = 1; i < outline.size(); ++i)
            drawAliasedLine(buffer(sampled), outline[i - 1].x, outline[i - 1].y, outline[i].x,
                            outline[i].y, 0xFF000000u);
        drawAliasedEllipse(buffer(whole), cx, cy, rx, ry, 0xFF000000u);
        // At the picture's edge the sampled chords, a tenth of a pixel inside the curve, may
        // light a pixel whose neighbours on the curve lie outside.
        ASSERT_TRUE(darkPixelsNear(whole, sampled, 1) && darkPixelsNear(sampled, whole, 1))
            << cx << "," << cy << " radii " << rx << ", " << ry;
    }
}

TEST(AliasedLines, StayWithinThePicture) {
    std::vector<std::uint32_t> memory(12 * 10, 0u);  // a 10 x 8 picture in rows of 12
    const PixelBuffer pixels{memory.data(), 10, 8, 12};
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    const double lines[][4] = {
        {-5, -5, 20, 20},         {-huge, 3, huge, 3},
        {3, -huge, 3, huge},      {-huge, -huge, huge, huge},
        {0, 0, inf, 4},           {0, std::nan(""), 4, 4},
        {30, 30, 40, 40},         {-1e300, 1e300, 1e300, -1e300},
        {9.99, 7.99, 9.99, 7.99},
    };
    for (const auto& l : lines) drawAliasedLine(pixels, l[0], l[1], l[2], l[3], 1u);
    const double ellipses[][4] = {
        {5, 4, huge, huge}, {5, 4, 1e300, 3},        {-huge, 4, 3, 3},
        {5, inf, 3, 3},     {5, 4, 3, std::nan("")}, {5, 4, 0, 50},
    };
    for (const auto& e : ellipses) drawAliasedEllipse(pixels, e[0], e[1], e[2], e[3], 1u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            if (x >= 10 || y >= 8) {
                EXPECT_EQ(memory[static_cast<std::size_t>(y * 12 + x)], 0u) << x << "," << y;
            }
    EXPECT_EQ(memory[3 * 12 + 5], 1u);  // the horizontal line through the picture
    EXPECT_EQ(memory[7 * 12 + 9], 1u);  // the dot in the last pixel
}

// The PNG file as Qt's reader (libpng) decodes it: every pixel as drawn, pictures of one
// pixel, of odd widths and larger than one compressed piece, and a sink that refuses.
TEST(PngEncoding, DecodesToThePixelsDrawn) {
    std::mt19937 random(7);
    const int sizes[][2] = {{1, 1}, {3, 2}, {17, 5}, {640, 480}, {1201, 1088}};
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        std::vector<std::uint32_t> memory(static_cast<std::size_t>(width + 3) * height);
        for (std::uint32_t& p : memory) {
            // Runs of one colour, as a drawing has, and noise that does not compress.
            p = 0xFF000000u | (random() % 4 == 0 ? random() & 0xFFFFFFu : 0xFFFFFFu);
        }
        const PixelBuffer picture{memory.data(), width, height, width + 3};
        std::string png, error;
        ASSERT_TRUE(encodePng(
            picture, 3780, [&](std::string_view b) { return png.append(b), true; }, error))
            << error;
        const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                                static_cast<int>(png.size()), "PNG");
        ASSERT_FALSE(decoded.isNull()) << width << " x " << height;
        ASSERT_EQ(decoded.size(), QSize(width, height));
        EXPECT_EQ(decoded.dotsPerMeterX(), 3780);
        const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(rgb.pixel(x, y), memory[static_cast<std::size_t>(y * (width + 3) + x)])
                    << x << "," << y << " of " << width << " x " << height;
    }
    std::vector<std::uint32_t> white(100 * 100, 0xFFFFFFFFu);
    for (int refuseAt : {0, 1, 3, 4, 1000}) {
        int pieces = 0;
        std::string error;
        const bool written = encodePng(
            {white.data(), 100, 100, 100}, 0, [&](std::string_view) { return pieces++ < refuseAt; },
            error);
        EXPECT_EQ(written, refuseAt == 1000) << refuseAt;
        if (!written) {
            EXPECT_EQ(error, "writing failed");
        }
    }
}

namespace {

// The plain reading of placeImage: each pixel's centre mapped back into the image, the four
// image pixels around it mixed by their distances when all four lie within the image, and
// blended over the pixel.
std::uint32_t referencePixel(const std::vector<std::uint32_t>& image, int width, int height,
                             const Placement& at, int px, int py, std::uint32_t onto) {
    const double det = at.m11 * at.m22 - at.m21 * at.m12;
    const double x = px + 0.5 - at.dx, y = py + 0.5 - at.dy;
    const double u = (at.m22 * x - at.m21 * y) / det - 0.5;
    const double v = (-at.m12 * x + at.m11 * y) / det - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    if (fu < 0 || fv < 0 || fu + 1 >= width || fv + 1 >= height) return onto;
    const auto i = static_cast<std::size_t>(fv) * width + static_cast<std::size_t>(fu);
    std::uint32_t out = 0;
    double alpha = 0.0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = [&](std::size_t k) { return (image[k] >> shift) & 0xFF; };
        const double wx = u - fu, wy = v - fv;
        const double s = (c(i) * (1 - wx) + c(i + 1) * wx) * (1 - wy) +
                         (c(i + width) * (1 - wx) + c(i + width + 1) * wx) * wy;
        if (shift == 24) alpha = s;
        const double d = (onto >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(s + d * (255.0 - alpha) / 255.0)) << shift;
    }
    return out;
}

}  // namespace

// Images placed upright, stretched, flipped, turned and by whole pixels, partly outside the
// picture, against the plain reading, within the rounding of 8-bit weights; placements that
// are not finite or squeeze the image to nothing draw nothing.
TEST(PlacedImages, MixAndBlendAsThePlainReading) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(-8.0, 40.0), stretch(0.3, 3.0);
    for (int round = 0; round < 400; ++round) {
        const int width = 2 + static_cast<int>(random() % 12),
                  height = 2 + static_cast<int>(random() % 9);
        std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height);
        for (std::uint32_t& p : image) {
            const std::uint32_t a = random() % 3 == 0 ? 0 : random() % 256;
            p = a << 24 | (random() % (a + 1)) << 16 | (random() % (a + 1)) << 8 |
                random() % (a + 1);
        }
        Placement at;
        at.dx = position(random);
        at.dy = position(random);
        switch (round % 4) {
            case 0:  // upright, stretched
                at.m11 = stretch(random);
                at.m22 = round % 8 == 0 ? -1.0 : 1.0;
                break;
            case 1: {  // turned and stretched
                const double a = position(random), s = stretch(random);
                at = {s * std::cos(a), s * std::sin(a), -std::sin(a), std::cos(a), at.dx, at.dy};
                break;
            }
            case 2:  // by whole pixels
                at.dx = std::floor(at.dx);
                at.dy = std::floor(at.dy);
                break;
            default:  // flipped across
                at.m11 = -stretch(random);
                break;
        }
        std::vector<std::uint32_t> picture(32 * 24);
        for (std::uint32_t& p : picture) p = 0xFF000000u | (random() & 0xFFFFFFu);
        const std::vector<std::uint32_t> before = picture;
        placeImage({picture.data(), 32, 24, 32}, {image.data(), width, height, width}, at);
        if (round % 4 == 2) {  // the same placed by its corner
            std::vector<std::uint32_t> byCorner = before;
            placeImageAt({byCorner.data(), 32, 24, 32}, {image.data(), width, height, width},
                         static_cast<int>(at.dx), static_cast<int>(at.dy));
            ASSERT_EQ(byCorner, picture) << "round " << round;
        }
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::size_t k = static_cast<std::size_t>(y) * 32 + x;
                const std::uint32_t want =
                    referencePixel(image, width, height, at, x, y, before[k]);
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_NEAR(static_cast<int>((picture[k] >> shift) & 0xFF),
                                static_cast<int>((want >> shift) & 0xFF), 3)
                        << "round " << round << " pixel " << x << "," << y;
            }
    }
    std::vector<std::uint32_t> picture(8 * 8, 0xFFFFFFFFu);
    const std::vector<std::uint32_t> image(4 * 4, 0xFF000000u);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const Placement unplaceable[] = {
        {1, 0, 0, 1, nan, 0},       {1, 0, 0, 1, 0, inf}, {0, 0, 0, 1, 0, 0},
        {1e-9, 0, 0, 1, 0, 0},      {inf, 0, 0, 1, 0, 0}, {1, 1, 1, 1, 2, 2},
        {1e300, 0, 0, 1e300, 0, 0},
    };
    for (const Placement& at : unplaceable)
        placeImage({picture.data(), 8, 8, 8}, {image.data(), 4, 4, 4}, at);
    for (std::uint32_t p : picture) EXPECT_EQ(p, 0xFFFFFFFFu);
}
