// One-pixel lines without antialiasing, written straight into a 32-bit picture: the strokes
// of a large drawing, where Qt's general painter spent more on each line's set-up than on
// its pixels.
#pragma once

#include <cstdint>

namespace tovrek::preview {

struct PixelBuffer {
    std::uint32_t* pixels = nullptr;  // row after row, stride pixels apart
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Sets every pixel the line from (x0, y0) to (x1, y1) passes (picture coordinates, pixel
// (i, j) covering [i, i + 1) x [j, j + 1)) to colour: one pixel in each column of a line
// that runs more across than down, one in each row otherwise, both ends included. The
// parts outside the picture are left out; a line with a coordinate that is not finite is
// not drawn.
void drawAliasedLine(const PixelBuffer& buffer, double x0, double y0, double x1, double y1,
                     std::uint32_t colour);

// The outline of the untilted ellipse round (cx, cy) with radii rx across and ry down, by the
// same rule: one pixel in each column where it runs more across than down, at its centre's
// height, one in each row elsewhere. Without the segments a sampled outline would draw, each
// with its own set-up, and without trigonometry. Nothing is drawn for values that are not
// finite.
void drawAliasedEllipse(const PixelBuffer& buffer, double cx, double cy, double rx, double ry,
                        std::uint32_t colour);

}  // namespace tovrek::preview
