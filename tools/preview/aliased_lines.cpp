// One-pixel lines without antialiasing.

#include "aliased_lines.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::abs, std::floor, std::isfinite, std::sqrt
#include <cstddef>    // std::ptrdiff_t
#include <utility>    // std::swap

namespace tovrek::preview {

namespace {

// Cuts the line down to where u (the major coordinate) lies within [low, high]; false when
// nothing is left. v follows along.
bool clipMajor(double& u0, double& v0, double& u1, double& v1, double low, double high) {
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    if (u1 < low || u0 > high) return false;
    const double slope = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0.0;
    if (u0 < low) {
        v0 += (low - u0) * slope;
        u0 = low;
    }
    if (u1 > high) {
        v1 -= (u1 - high) * slope;
        u1 = high;
    }
    return true;
}

// The line with u the major coordinate: one pixel for each u column, at v of its centre.
// setPixel(u, v) is called with both inside the picture.
template <class SetPixel>
void walk(double u0, double v0, double u1, double v1, int uSize, int vSize, SetPixel setPixel) {
    // The picture's columns, with a pixel's room on each side for the ends' own pixels.
    if (!clipMajor(u0, v0, u1, v1, -1.0, uSize + 1.0)) return;
    const double slope = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0.0;
    const int first = static_cast<int>(std::floor(u0));
    const int last = static_cast<int>(std::floor(u1));
    const auto pixelAt = [&](int u) {
        double at = u + 0.5;
        if (at < u0) at = u0;
        if (at > u1) at = u1;
        const double v = std::floor(v0 + (at - u0) * slope);
        if (v >= 0.0 && v < vSize) setPixel(u, static_cast<int>(v));
    };
    const int from = first < 0 ? 0 : first, to = last < uSize ? last : uSize - 1;
    if (from > to) return;
    pixelAt(from);
    if (to == from) return;
    // The columns between the ends, whose centres lie on the line: v stepped in 1/2^32 of a
    // pixel, where both ends' v allow it (the error over a picture's width stays below 10^-5).
    constexpr double kOne = 4294967296.0, kFarthest = 1 << 30;
    if (std::abs(v0) < kFarthest && std::abs(v1) < kFarthest) {
        auto v = static_cast<std::int64_t>(std::floor((v0 + (from + 1.5 - u0) * slope) * kOne));
        const auto step = static_cast<std::int64_t>(std::floor(slope * kOne));
        for (int u = from + 1; u < to; ++u, v += step) {
            const auto row = static_cast<std::int64_t>(v >> 32);
            if (row >= 0 && row < vSize) setPixel(u, static_cast<int>(row));
        }
    } else {
        for (int u = from + 1; u < to; ++u) pixelAt(u);
    }
    pixelAt(to);
}

}  // namespace

void drawAliasedLine(const PixelBuffer& buffer, double x0, double y0, double x1, double y1,
                     std::uint32_t colour) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    std::uint32_t* const pixels = buffer.pixels;
    const auto stride = static_cast<std::ptrdiff_t>(buffer.stride);
    if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
        walk(x0, y0, x1, y1, buffer.width, buffer.height,
             [&](int x, int y) { pixels[y * stride + x] = colour; });
    } else {
        walk(y0, x0, y1, x1, buffer.height, buffer.width,
             [&](int y, int x) { pixels[y * stride + x] = colour; });
    }
}

namespace {

// One half of the ellipse's outline: for each u column (centre u + 0.5) within the radius ru,
// the two v positions at cv -+ rv sqrt(1 - (du / ru)^2), where the outline runs more along u
// than along v; setPixel(u, v) as walk calls it.
template <class SetPixel>
void ellipseColumns(double cu, double cv, double ru, double rv, int uSize, int vSize,
                    SetPixel setPixel) {
    const double low = std::max(0.0, std::floor(cu - ru));
    const double high = std::min(static_cast<double>(uSize) - 1.0, std::floor(cu + ru));
    for (double u = low; u <= high; u += 1.0) {
        const double du = (u + 0.5 - cu) / ru;
        if (du * du > 1.0) continue;
        const double root = std::sqrt(1.0 - du * du);
        // Runs more along u while the slope rv |du| / (ru root) is at most 1.
        if (rv * std::abs(du) > ru * root) continue;
        const int column = static_cast<int>(u);
        for (const double v : {std::floor(cv - rv * root), std::floor(cv + rv * root)})
            if (v >= 0.0 && v < vSize) setPixel(column, static_cast<int>(v));
    }
}

}  // namespace

void drawAliasedEllipse(const PixelBuffer& buffer, double cx, double cy, double rx, double ry,
                        std::uint32_t colour) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    std::uint32_t* const pixels = buffer.pixels;
    const auto stride = static_cast<std::ptrdiff_t>(buffer.stride);
    if (!(rx > 0.0) || !(ry > 0.0)) {
        drawAliasedLine(buffer, cx - rx, cy - ry, cx + rx, cy + ry, colour);
        return;
    }
    ellipseColumns(cx, cy, rx, ry, buffer.width, buffer.height,
                   [&](int x, int y) { pixels[y * stride + x] = colour; });
    ellipseColumns(cy, cx, ry, rx, buffer.height, buffer.width,
                   [&](int y, int x) { pixels[y * stride + x] = colour; });
}

}  // namespace tovrek::preview
