// The ranges the attribute setters and commands accept, named once for the S_ and the A_
// operations alike.
#pragma once

#include "tovrek_host_colours.h"  // kSolidColour

namespace jwwgaibu {

inline constexpr int kMaxWidth = 30000;   // line widths 0..30000
inline constexpr int kMaxBaseCode = 8;    // text base codes 0..8
inline constexpr int kTextTypes = 10;     // Mojisyu entries 1..10; text type 0 is the free size
inline constexpr int kMaxRgb = 0xFFFFFF;  // an RGB value r + 256 * g + 65536 * b
inline constexpr int kMaxChannel = 255;   // one of r, g, b
using tovrek::kSolidColour;               // the colour number of "the RGB solid colour"
inline constexpr int kMinMarkerCode = -7;
inline constexpr int kMaxMarkerCode = 11;
inline constexpr int kFallbackMarkerCode = -3;  // for a marker code outside the range

constexpr bool inRange(int value, int lo, int hi) {
    return value >= lo && value <= hi;
}

constexpr int zeroOutside(int value, int lo, int hi) {
    return inRange(value, lo, hi) ? value : 0;
}

// The text type names one of Mojisyu's entries (else the free size applies).
constexpr bool namesTextType(int mjs) {
    return inRange(mjs, 1, kTextTypes);
}

}  // namespace jwwgaibu
