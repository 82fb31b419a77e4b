// tovrek_host_colours.h - the host's screen colours by stored colour number: 1..9 its pens,
// 101..116 its sixteen extended colours; and colour number 10, which stands for a solid's
// own RGB value. ColToRGB, the preview and a transformation that draws the selection itself
// all take the colours from this one table.
#pragma once

#include <cstdint>  // colour channels

namespace tovrek {

// The colour number (att.Col) of a solid whose colour is the RGB value it carries in Color,
// r + 256 * g + 65536 * b; the host's table has no colour 10.
inline constexpr int kSolidColour = 10;

struct HostColour {
    int number;
    std::uint8_t r, g, b;
};

inline constexpr HostColour kHostColours[] = {
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
};

// The colour of a stored colour number, or null for a number the host has no colour for.
constexpr const HostColour* hostColour(int number) {
    for (const HostColour& c : kHostColours)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace tovrek
