// The PNG preview's texts, placed from images drawn once per distinct text, against the same
// texts drawn directly with QPainter: the same ink in the same places.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <cstdlib>
#include <string>

#include "JwwGaibu.h"
#include "entity_kinds.h"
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
    // Qt picks its platform plugin while the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv as long as it lives, hence static
    // storage.
    static int argc = 1;
    static char name[] = "png_writer_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    TJGdata jg;
    storeText(jg, 0.0, 0.0, 1.0, 0.0, u"ABC 123 \u8868\u793A");
    storeText(jg, 0.0, 40.0, 1.0, 0.0, u"ABC 123 \u8868\u793A");  // the same text again
    storeText(jg, 20.0, 70.0, 3.0, 1.0, u"W1690\u00D7H2000");     // turned
    Picture picture;
    picture.data = &jg;
    picture.layers = {{"entities", {}}};
    // Points and range are not repeated by the direct drawing below, so they must stay out of the
    // PNG.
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
        // Inside the lambda this only leaves the current shape. Above 10 pixels, rounding to a
        // whole pixel size changes the font little.
        ASSERT_GT(size, 10.0);
        QFont font(QStringLiteral("sans-serif"));
        font.setPixelSize(static_cast<int>(std::lround(size)));
        const QString text =
            QString::fromUtf16(s.text.data(), static_cast<qsizetype>(s.text.size()));
        const Point at = v.toPicture(s.points[0]);
        QTransform place;
        place.translate(at.x, at.y);
        // Drawing angles run counter-clockwise with y up, while the picture's y runs down, so the
        // sign flips. The calls apply to the text in reverse: stretch, turn, move.
        place.rotate(-s.angleDegrees);
        place.scale(s.textLength * v.scale / QFontMetricsF(font).horizontalAdvance(text), 1.0);
        painter.setTransform(place);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QPointF(0.0, 0.0), text);
    });
    // Painting has to end before the image's pixels are read.
    painter.end();

    ASSERT_EQ(written.size(), direct.size());
    const std::vector<int> a = ink(written), b = ink(direct);
    // A pixel of 200 against 150 adds 50 to apart and 200 to total; texts that nowhere overlap
    // would give apart equal to total.
    long total = 0, inkA = 0, inkB = 0, apart = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        inkA += a[i];
        inkB += b[i];
        apart += std::abs(a[i] - b[i]);
        total += std::max(a[i], b[i]);
    }
    // At least the ink of 100 black pixels, so two blank images cannot pass.
    ASSERT_GT(inkB, 100 * 255);
    EXPECT_LT(std::abs(inkA - inkB), inkB / 10) << inkA << " against " << inkB;
    // Smoothing the stretched image moves ink by a fraction of a pixel at the glyphs' edges.
    EXPECT_LT(apart, total / 4) << apart << " of " << total;
}
