// window_placement_cases.h - the placements every front end's window restores alike.
//
// Each window test opens its real window with the placement file of a case on a screen of
// kTestScreenWidth x kTestScreenHeight pixels whose work area is the whole screen, and
// checks the window's outer rectangle and the memo's height, then what closing saves.
#pragma once

#include <optional>  // sizes the window system chooses
#include <string>    // file contents

#include "window_on_screen.h"  // ScreenRect

namespace testcases {

inline constexpr int kTestScreenWidth = 1280;
inline constexpr int kTestScreenHeight = 1024;

struct WindowPlacementCase {
    const char* name;
    std::string file;          // the placement file as the window finds it
    tovrek::ScreenRect outer;  // the window's outer rectangle once shown
    bool sizeLimited;          // the size is the window system's limit (see below), not outer's
    int memo;                  // the memo's height
};

// A window system limits a window to the screen's size, or to that with room for a frame
// around it (Windows adds its frame's width on each side).
inline constexpr int kLargestFrame = 32;

inline const std::string kBom = "\xEF\xBB\xBF";

inline const WindowPlacementCase kWindowPlacementCases[] = {
    {"no file: the defaults", "", {50, 50, 320, 240}, false, 161},
    {"all five", kBom + "100\r\n120\r\n500\r\n400\r\n200\r\n", {100, 120, 500, 400}, false, 200},
    {"three lines", "10\r\n20\r\n500\r\n", {10, 20, 500, 240}, false, 161},
    {"partly left of and above the screen",
     "-300\n-40\n640\n480\n100\n7\n",
     {-300, -40, 640, 480},
     false,
     100},
    {"negative memo height", "60\r\n70\r\n400\r\n400\r\n-100\r\n", {60, 70, 400, 400}, false, 0},
    // Saved on a monitor that is gone: moved onto the screen, size as saved.
    {"right of the screen",
     "3000\r\n100\r\n640\r\n480\r\n150\r\n",
     {640, 100, 640, 480},
     false,
     150},
    {"below the screen", "100\r\n5000\r\n640\r\n480\r\n", {100, 544, 640, 480}, false, 161},
    {"left of and above the screen",
     "-3000\r\n-3000\r\n640\r\n480\r\n",
     {0, 0, 640, 480},
     false,
     161},
    {"every line the largest number",
     "2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n",
     {0, 0, 0, 0},
     true,
     2147483647},
};

}  // namespace testcases
