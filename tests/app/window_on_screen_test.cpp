// Where a window that no screen shows is moved to.

#include "window_on_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

using tovrek::ScreenPoint;
using tovrek::ScreenRect;

// A window counts as shown when it shares a single pixel with a work area: {-639, -479, 640, 480}
// has its right edge at -639 + 640 = 1 and so still covers pixel (0, 0).
TEST(WindowOnScreen, MovesOnlyAWindowNoScreenShows) {
    // A primary screen with a task bar at the bottom, a second screen right of it and a
    // little higher.
    const std::vector<ScreenRect> twoScreens{{0, 0, 1280, 984}, {1280, -200, 1024, 768}};
    // No value in moved means the window stays where it is. Otherwise it goes just inside the
    // nearest area: {3000, 100, 640, 480} belongs to the second screen, whose edges are at 1280 +
    // 1024 = 2304 and -200 + 768 = 568, so left is 2304 - 640 = 1664 and top 568 - 480 = 88.
    const struct {
        const char* name;
        ScreenRect window;
        std::vector<ScreenRect> areas;
        std::optional<ScreenPoint> moved;
    } cases[] = {
        {"inside", {50, 50, 320, 240}, twoScreens, std::nullopt},
        {"one pixel on the primary", {-639, -479, 640, 480}, twoScreens, std::nullopt},
        {"on the second screen", {2000, -100, 300, 200}, twoScreens, std::nullopt},
        {"in the gap above the primary", {100, -300, 640, 200}, twoScreens, ScreenPoint{100, 0}},
        {"under the task bar only", {100, 984, 640, 40}, twoScreens, ScreenPoint{100, 944}},
        {"right of the second", {3000, 100, 640, 480}, twoScreens, ScreenPoint{1664, 88}},
        {"left of the primary", {-3000, 500, 640, 480}, twoScreens, ScreenPoint{0, 500}},
        {"larger than the nearest", {5000, 5000, 2000, 2000}, twoScreens, ScreenPoint{1280, -200}},
        {"empty window off screen", {-50, -50, 0, 0}, twoScreens, ScreenPoint{0, 0}},
        {"largest numbers",
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
         twoScreens,
         ScreenPoint{1280, -200}},
        {"smallest numbers", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, twoScreens, ScreenPoint{0, 0}},
        {"no screens known", {3000, 3000, 640, 480}, {}, std::nullopt},
        {"only empty areas", {3000, 3000, 640, 480}, {{0, 0, 0, 0}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto moved = tovrek::positionOnScreen(c.window, c.areas);
        // Both optionals must agree before either is read: the block below dereferences c.moved as
        // soon as moved holds a value.
        ASSERT_EQ(moved.has_value(), c.moved.has_value()) << c.name;
        if (moved) {
            EXPECT_EQ(moved->left, c.moved->left) << c.name;
            EXPECT_EQ(moved->top, c.moved->top) << c.name;
        }
    }
}

}  // namespace
