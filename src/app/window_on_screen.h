// window_on_screen.h - keeping a restored window where the user can reach it.
//
// A placement saved on a monitor that is gone (or a damaged placement file) may put the
// window where no screen shows it; the host would then wait for a window nobody can see.
// Such a window is moved, its size kept, onto the nearest screen's work area.
#pragma once

#include <optional>  // no move needed
#include <span>      // the work areas

namespace tovrek {

// A rectangle in screen pixels: left, top, width and height.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int left = 0, top = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where the window (its outer rectangle) must go when it overlaps none of the work areas:
// into the nearest one, moved as little as possible, so that the whole window lies in it,
// or, when it is larger, so that its top-left corner (and so its title bar) is the area's.
// Nothing when the window overlaps a work area already or there are no work areas.
std::optional<ScreenPoint> positionOnScreen(const ScreenRect& window,
                                            std::span<const ScreenRect> workAreas);

}  // namespace tovrek
