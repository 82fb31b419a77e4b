// Moving a window that no screen shows onto the nearest work area.

#include "window_on_screen.h"

#include <algorithm>  // std::max, std::clamp
#include <limits>     // the farthest distance

namespace tovrek {

namespace {

// Edges in 64 bits: a left of 2^31 - 1 plus a width does not fit an int.
struct Edges {
    long long left, top, right, bottom;
};

Edges edgesOf(const ScreenRect& r) {
    return {r.left, r.top, static_cast<long long>(r.left) + std::max(0, r.width),
            static_cast<long long>(r.top) + std::max(0, r.height)};
}

// The gap between two ranges along one axis, 0 when they touch or overlap.
long long gap(long long lowA, long long highA, long long lowB, long long highB) {
    return std::max({0LL, lowB - highA, lowA - highB});
}

// Ranges overlap when they share at least one pixel; an empty window counts as its corner.
bool overlaps(long long lowA, long long highA, long long lowB, long long highB) {
    return lowA < highB && lowB < std::max(highA, lowA + 1);
}

long long placeWithin(long long low, long long extent, long long areaLow, long long areaHigh) {
    return std::clamp(low, areaLow, std::max(areaLow, areaHigh - extent));
}

}  // namespace

std::optional<ScreenPoint> positionOnScreen(const ScreenRect& window,
                                            std::span<const ScreenRect> workAreas) {
    const Edges w = edgesOf(window);
    std::optional<Edges> nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const ScreenRect& area : workAreas) {
        const Edges a = edgesOf(area);
        if (a.right <= a.left || a.bottom <= a.top) continue;
        if (overlaps(w.left, w.right, a.left, a.right) &&
            overlaps(w.top, w.bottom, a.top, a.bottom)) {
            return std::nullopt;
        }
        // In doubles: the square of a gap of 2^32 pixels does not fit 64 bits.
        const auto dx = static_cast<double>(gap(w.left, w.right, a.left, a.right));
        const auto dy = static_cast<double>(gap(w.top, w.bottom, a.top, a.bottom));
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = a;
        }
    }
    if (!nearest) return std::nullopt;
    const long long left = placeWithin(w.left, w.right - w.left, nearest->left, nearest->right);
    const long long top = placeWithin(w.top, w.bottom - w.top, nearest->top, nearest->bottom);
    return ScreenPoint{static_cast<int>(left), static_cast<int>(top)};
}

}  // namespace tovrek
