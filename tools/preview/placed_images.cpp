// Premultiplied images placed into a 32-bit picture with bilinear smoothing.

#include "placed_images.h"

#include <algorithm>  // std::min, std::max, std::clamp
#include <cmath>      // std::floor, std::ceil, std::isfinite
#include <cstddef>    // std::ptrdiff_t
#include <cstring>    // std::memcpy of two pixels

namespace tovrek::preview {

namespace {

// Two channels at a time, each in its own 16 bits: red and blue, then alpha and green.
constexpr std::uint32_t kLowChannels = 0x00FF00FFu;

// a and b mixed, b weighing weight / 256.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256u - weight;
    const std::uint32_t low = ((a & kLowChannels) * keep + (b & kLowChannels) * weight) >> 8;
    const std::uint32_t high =
        ((a >> 8) & kLowChannels) * keep + ((b >> 8) & kLowChannels) * weight;
    return (low & kLowChannels) | (high & ~kLowChannels);
}

// Every channel of x times alpha / 255, rounded.
std::uint32_t scaled(std::uint32_t x, std::uint32_t alpha) {
    std::uint32_t low = (x & kLowChannels) * alpha;
    low = ((low + ((low >> 8) & kLowChannels) + 0x00800080u) >> 8) & kLowChannels;
    std::uint32_t high = ((x >> 8) & kLowChannels) * alpha;
    high = (high + ((high >> 8) & kLowChannels) + 0x00800080u) & ~kLowChannels;
    return low | high;
}

struct Box {
    double minX, minY, maxX, maxY;
};

// Where the placement can put any ink: the image with half a pixel around it, whose
// smoothing reaches that far.
Box placedBox(const ImagePixels& image, const Placement& at) {
    Box box{1e300, 1e300, -1e300, -1e300};
    for (const double x : {-0.5, image.width + 0.5})
        for (const double y : {-0.5, image.height + 0.5}) {
            const double px = at.m11 * x + at.m21 * y + at.dx;
            const double py = at.m12 * x + at.m22 * y + at.dy;
            box.minX = std::min(box.minX, px);
            box.maxX = std::max(box.maxX, px);
            box.minY = std::min(box.minY, py);
            box.maxY = std::max(box.maxY, py);
        }
    return box;
}

// The picture's pixels from low to high, clipped to [0, size).
bool pixelRange(double low, double high, int size, int& first, int& end) {
    if (!(high >= 0.0) || !(low < size)) return false;
    first = low <= 0.0 ? 0 : static_cast<int>(std::floor(low));
    end = high >= size ? size : static_cast<int>(std::ceil(high));
    return first < end;
}

}  // namespace

namespace {

// Positions along the image in 1/65536 of a pixel.
constexpr int kFractionBits = 16;
constexpr double kOne = 1 << kFractionBits;

// Steps of more than this many image pixels per picture pixel squeeze the image to nothing.
constexpr double kLongestStep = 1 << 20;

std::int64_t fixedPoint(double value) {
    return static_cast<std::int64_t>(std::clamp(std::floor(value * kOne), -0x1p62, 0x1p62));
}

// The blend of s over d, both premultiplied.
void blendOver(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t alpha = s >> 24;
    if (alpha != 0) d = s + scaled(d, 255u - alpha);
}

// Any other placement: the image point under each pixel's centre, stepped along the row.
void placeTurned(const PixelBuffer& picture, const ImagePixels& image, const Placement& at,
                 double det, int firstX, int endX, int firstY, int endY) {
    const double stepXu = at.m22 / det, stepXv = -at.m12 / det;
    const double stepYu = -at.m21 / det, stepYv = at.m11 / det;
    const std::int64_t du = fixedPoint(stepXu), dv = fixedPoint(stepXv);
    const auto lastU = static_cast<std::uint64_t>(image.width - 1) << kFractionBits;
    const auto lastV = static_cast<std::uint64_t>(image.height - 1) << kFractionBits;
    const auto stride = static_cast<std::ptrdiff_t>(image.stride);
    for (int py = firstY; py < endY; ++py) {
        const double cx = firstX + 0.5 - at.dx, cy = py + 0.5 - at.dy;
        std::int64_t u = fixedPoint(cx * stepXu + cy * stepYu - 0.5);
        std::int64_t v = fixedPoint(cx * stepXv + cy * stepYv - 0.5);
        std::uint32_t* row = picture.pixels + static_cast<std::ptrdiff_t>(py) * picture.stride;
        for (int px = firstX; px < endX; ++px, u += du, v += dv) {
            // Both image columns and both rows within the image (negative ones wrap high).
            if (static_cast<std::uint64_t>(u) >= lastU || static_cast<std::uint64_t>(v) >= lastV)
                continue;
            const std::uint32_t* t =
                image.pixels + (v >> kFractionBits) * stride + (u >> kFractionBits);
            const std::uint32_t t00 = t[0], t10 = t[1], t01 = t[stride], t11 = t[stride + 1];
            if ((t00 | t10 | t01 | t11) == 0) continue;
            const auto wx = static_cast<std::uint32_t>((u >> 8) & 0xFF);
            const auto wy = static_cast<std::uint32_t>((v >> 8) & 0xFF);
            blendOver(row[px], mix(mix(t00, t10, wx), mix(t01, t11, wx), wy));
        }
    }
}

// Two pixels, their channels widened to 16 bits each.
using Wide = std::uint16_t __attribute__((vector_size(16)));
using Narrow = std::uint8_t __attribute__((vector_size(8)));

Wide widened(std::uint32_t first, std::uint32_t second) {
    const std::uint64_t both = first | static_cast<std::uint64_t>(second) << 32;
    Narrow bytes;
    std::memcpy(&bytes, &both, sizeof bytes);
    return __builtin_convertvector(bytes, Wide);
}

std::uint64_t narrowed(Wide w) {
    const Narrow bytes = __builtin_convertvector(w, Narrow);
    std::uint64_t both;
    std::memcpy(&both, &bytes, sizeof both);
    return both;
}

// Each pixel's alpha in all four of its channels.
Wide alphas(Wide w) {
#if defined(__clang__)
    return __builtin_shufflevector(w, w, 3, 3, 3, 3, 7, 7, 7, 7);
#else
    return __builtin_shuffle(w, Wide{3, 3, 3, 3, 7, 7, 7, 7});
#endif
}

// x / 255 rounded, for x up to 255 * 255.
Wide divided255(Wide x) {
    const Wide r = x + 128;
    return (r + (r >> 8)) >> 8;
}

// An image stretched or flipped along its axes and not turned: each picture row takes two
// image rows in the same proportion, mixed once per image pixel, and then two neighbouring
// pixels of that mix per picture pixel, two picture pixels at a time.
void placeUpright(const PixelBuffer& picture, const ImagePixels& image, const Placement& at,
                  int firstX, int endX, int firstY, int endY) {
    const double stepU = 1.0 / at.m11, stepV = 1.0 / at.m22;
    const std::int64_t step = fixedPoint(stepU);
    const std::int64_t startU = fixedPoint((firstX + 0.5 - at.dx) * stepU - 0.5);
    const std::int64_t lastTexel = static_cast<std::int64_t>(image.width - 1) << kFractionBits;
    // The picture's columns whose two image columns both lie within the image.
    int fromX = endX, toX = firstX;
    for (int px = firstX; px < endX; ++px) {
        const std::int64_t u = startU + step * (px - firstX);
        if (u >= 0 && u < lastTexel) {
            fromX = std::min(fromX, px);
            toX = std::max(toX, px + 1);
        }
    }
    if (fromX >= toX) return;
    constexpr int kRowRoom = 1024;
    const std::int64_t fromU = startU + step * (fromX - firstX);
    const std::int64_t toU = startU + step * (toX - 1 - firstX);
    const int lowTexel = static_cast<int>(std::min(fromU, toU) >> kFractionBits);
    const int texels = static_cast<int>(std::max(fromU, toU) >> kFractionBits) + 2 - lowTexel;
    if (texels > kRowRoom || toX - fromX > kRowRoom) {
        placeTurned(picture, image, at, at.m11 * at.m22, firstX, endX, firstY, endY);
        return;
    }
    // Per picture column: the first of its two image columns, and per pair of columns the
    // second image column's weights, made once for every row.
    const int pixels = toX - fromX;
    int column[kRowRoom + 1];
    Wide right[kRowRoom / 2 + 1];
    for (int i = 0; i < pixels; i += 2) {
        const int j = i + 1 < pixels ? i + 1 : i;
        const std::int64_t u = fromU + step * i, w = fromU + step * j;
        column[i] = static_cast<int>(u >> kFractionBits) - lowTexel;
        column[i + 1] = static_cast<int>(w >> kFractionBits) - lowTexel;
        const auto wi = static_cast<std::uint16_t>((u >> 8) & 0xFF);
        const auto wj = static_cast<std::uint16_t>((w >> 8) & 0xFF);
        right[i / 2] = Wide{wi, wi, wi, wi, wj, wj, wj, wj};
    }
    std::uint32_t mixed[kRowRoom + 2];
    const auto stride = static_cast<std::ptrdiff_t>(image.stride);
    // Down the rows in 1/2^32 of an image pixel, so that stepping adds no error to see.
    const auto fine = [](double value) {
        return static_cast<std::int64_t>(std::clamp(std::floor(value * 0x1p32), -0x1p62, 0x1p62));
    };
    const std::int64_t stepDown = fine(stepV);
    std::int64_t v = fine((firstY + 0.5 - at.dy) * stepV - 0.5) - stepDown;
    for (int py = firstY; py < endY; ++py) {
        v += stepDown;
        const std::int64_t y = v >> 32;
        if (y < 0 || y + 1 >= image.height) continue;
        const auto wy = static_cast<std::uint16_t>((v >> 24) & 0xFF);
        const Wide down = Wide{} + wy, up = 256 - down;
        const std::uint32_t* top = image.pixels + y * stride + lowTexel;
        const std::uint32_t* bottom = top + stride;
        std::uint64_t any = 0;
        for (int x = 0; x < texels; x += 2) {
            const std::uint32_t b0 = bottom[x], b1 = x + 1 < texels ? bottom[x + 1] : 0u;
            const std::uint32_t t0 = top[x], t1 = x + 1 < texels ? top[x + 1] : 0u;
            const std::uint64_t both =
                narrowed((widened(t0, t1) * up + widened(b0, b1) * down) >> 8);
            std::memcpy(mixed + x, &both, sizeof both);
            any |= both;
        }
        if (any == 0) continue;
        std::uint32_t* row = picture.pixels + static_cast<std::ptrdiff_t>(py) * picture.stride;
        for (int i = 0; i < pixels; i += 2) {
            const int j = i + 1 < pixels ? i + 1 : i;
            const int c0 = column[i], c1 = column[i + 1];
            const Wide a = widened(mixed[c0], mixed[c1]);
            const Wide b = widened(mixed[c0 + 1], mixed[c1 + 1]);
            const Wide w = right[i / 2];
            const Wide s = (a * (256 - w) + b * w) >> 8;
            const std::uint64_t source = narrowed(s);
            if (source == 0) continue;
            std::uint32_t* d = row + fromX + i;
            const Wide onto = widened(d[0], d[j - i]);
            const std::uint64_t blended = narrowed(s + divided255(onto * (255 - alphas(s))));
            d[0] = static_cast<std::uint32_t>(blended);
            d[j - i] = static_cast<std::uint32_t>(blended >> 32);
        }
    }
}

// An image moved by whole pixels: each of its pixels blended over one picture pixel, two at a
// time.
void placeWhole(const PixelBuffer& picture, const ImagePixels& image, int atX, int atY) {
    // The pixels the smoothing would take: those with a right and a lower neighbour.
    const int fromX = std::max(0, -atX), toX = std::min(image.width - 1, picture.width - atX);
    const int fromY = std::max(0, -atY), toY = std::min(image.height - 1, picture.height - atY);
    for (int y = fromY; y < toY; ++y) {
        const std::uint32_t* from = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        std::uint32_t* to =
            picture.pixels + static_cast<std::ptrdiff_t>(y + atY) * picture.stride + atX;
        int x = fromX;
        for (; x + 1 < toX; x += 2) {
            std::uint64_t source;
            std::memcpy(&source, from + x, sizeof source);
            if (source == 0) continue;
            const Wide s = widened(from[x], from[x + 1]);
            const std::uint64_t blended =
                narrowed(s + divided255(widened(to[x], to[x + 1]) * (255 - alphas(s))));
            std::memcpy(to + x, &blended, sizeof blended);
        }
        if (x < toX) blendOver(to[x], from[x]);
    }
}

}  // namespace

void placeImage(const PixelBuffer& picture, const ImagePixels& image, const Placement& at) {
    if (!image.pixels || image.width < 2 || image.height < 2) return;
    const double det = at.m11 * at.m22 - at.m21 * at.m12;
    if (!std::isfinite(det) || !(std::abs(det) > 1e-6) || !std::isfinite(at.dx) ||
        !std::isfinite(at.dy))
        return;
    const double steps[] = {at.m22 / det, at.m12 / det, at.m21 / det, at.m11 / det};
    for (const double step : steps)
        if (!(std::abs(step) <= kLongestStep)) return;
    const Box box = placedBox(image, at);
    int firstX = 0, endX = 0, firstY = 0, endY = 0;
    if (!pixelRange(box.minX, box.maxX, picture.width, firstX, endX) ||
        !pixelRange(box.minY, box.maxY, picture.height, firstY, endY))
        return;
    const bool upright = at.m12 == 0.0 && at.m21 == 0.0;
    if (upright && at.m11 == 1.0 && at.m22 == 1.0 && at.dx == std::floor(at.dx) &&
        at.dy == std::floor(at.dy))
        // Within the picture's reach, as the box is.
        placeWhole(picture, image, static_cast<int>(at.dx), static_cast<int>(at.dy));
    else if (upright)
        placeUpright(picture, image, at, firstX, endX, firstY, endY);
    else
        placeTurned(picture, image, at, det, firstX, endX, firstY, endY);
}

void placeImageAt(const PixelBuffer& picture, const ImagePixels& image, int x, int y) {
    if (!image.pixels || image.width < 2 || image.height < 2) return;
    if (x >= picture.width || y >= picture.height || x <= -image.width || y <= -image.height)
        return;
    placeWhole(picture, image, x, y);
}

}  // namespace tovrek::preview
