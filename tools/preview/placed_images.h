// Small premultiplied images (a text's glyphs) placed into a 32-bit picture under an affine
// map with bilinear smoothing: the texts of the PNG preview, where Qt's painter spent several
// times the pixels' own cost on setting up each image it placed.
#pragma once

#include <cstdint>

#include "aliased_lines.h"  // PixelBuffer

namespace tovrek::preview {

// Maps an image's coordinates (pixel (i, j) covering [i, i + 1) x [j, j + 1)) into the
// picture's: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy, as QTransform does.
struct Placement {
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;
};

// An image of premultiplied ARGB pixels (alpha in the top byte), row after row, stride
// pixels apart.
struct ImagePixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Blends image over the picture (source over, the picture's pixels premultiplied too: an
// opaque picture stays opaque) where the placement puts it: each picture pixel takes the
// image bilinearly at its centre, from the four image pixels around it. Where those are not
// all within the image, nothing is taken: an image with a transparent pixel on every side
// (as the preview's glyphs have) loses nothing by it, and its edges fade within a pixel.
// Nothing is drawn outside the picture, nor for a placement that is not finite or squeezes
// the image to nothing.
void placeImage(const PixelBuffer& picture, const ImagePixels& image, const Placement& at);

// The same for an image moved by whole pixels, its corner at (x, y): each pixel that has a
// right and a lower neighbour in the image blended over one picture pixel.
void placeImageAt(const PixelBuffer& picture, const ImagePixels& image, int x, int y);

}  // namespace tovrek::preview
