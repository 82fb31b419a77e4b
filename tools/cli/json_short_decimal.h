// json_short_decimal.h - the common numbers of a dump (coordinates such as 12918.2152)
// written without the general shortest-digits search, in the same bytes nlohmann::json
// writes for them.
#pragma once

#include <bit>       // std::bit_cast
#include <charconv>  // std::to_chars
#include <cmath>     // std::fabs, std::fma, std::nearbyint
#include <cstdint>   // the double's bits
#include <cstring>   // std::memcpy, std::memset

namespace tovrek::cli {

// Writes v at `at` when it is a decimal of at most 15 significant digits in fixed notation
// (1e-4 <= |v| < 1e15) and returns the end of what it wrote; nullptr otherwise, and where the
// answer is not certain, so that the caller takes the general path. Needs room for 48 bytes.
//
// Why the bytes are nlohmann's: its Grisu2 writes the shortest decimal inside the rounding
// interval of v narrowed by less than 2^-59 of v at either end. Scaled so that its integers
// have 15 digits, the interval (at most an ulp, under 0.23) holds at most one integer. If the
// nearest one lies inside the narrowed interval, every decimal of 15 digits or fewer inside
// the interval is that integer without its trailing zeros, and so is Grisu2's. One within the
// margin of either boundary, or outside, gives up.
__extension__ typedef unsigned __int128 ShortDecimalWide;  // GCC's and clang's, MinGW too

inline char* shortDecimalToChars(char* at, double v) {
    using Wide = ShortDecimalWide;
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15)) return nullptr;  // zero, exponent notation, not finite
    // a = m * 2^-shift exactly, shift between 3 and 67 in this range; all below is exact
    // integer arithmetic in units of 2^-shift.
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);
    // At a power of two the interval reaches a quarter of an ulp below, half above.
    const bool powerOfTwo = fraction == 0;
    // j fractional digits make a * 10^j an integer of 15 digits (14 just above 1e-4, which
    // only sends 15-digit answers there to the general path).
    static constexpr std::uint64_t kPow10[] = {1,
                                               10,
                                               100,
                                               1'000,
                                               10'000,
                                               100'000,
                                               1'000'000,
                                               10'000'000,
                                               100'000'000,
                                               1'000'000'000,
                                               10'000'000'000,
                                               100'000'000'000,
                                               1'000'000'000'000,
                                               10'000'000'000'000,
                                               100'000'000'000'000,
                                               1'000'000'000'000'000,
                                               10'000'000'000'000'000,
                                               100'000'000'000'000'000,
                                               1'000'000'000'000'000'000};
    const int exponent2 = 52 - shift;               // a in [2^exponent2, 2^(exponent2 + 1))
    const int log10Low = (exponent2 * 1233) >> 12;  // floor(exponent2 * log10(2)), -14..14
    int j = std::min(14 - log10Low, 18);  // right unless log10(a) is one above the estimate
    if (Wide{m} * kPow10[j] >= (Wide{1'000'000'000'000'000} << shift)) --j;
    if (j < 0) return nullptr;
    const std::uint64_t scale = kPow10[j];
    const Wide n = Wide{m} * scale;  // a * 10^j
    const Wide nearest = (n + (Wide{1} << (shift - 1))) >> shift;
    if (nearest >= 1'000'000'000'000'000) return nullptr;  // more than 15 digits
    const Wide candidate = nearest << shift;
    const bool below = candidate < n;
    const Wide off = below ? n - candidate : candidate - n;
    // The interval's half width is scale / 2 units (a quarter ulp: scale / 4); compared as
    // twice (four times) off against scale, with the margin scaled alike.
    const Wide factor = powerOfTwo && below ? 4 : 2;
    const Wide distance = factor * off;
    const Wide margin = factor * ((n >> 59) + 1);
    if (distance + margin >= scale) return nullptr;  // outside, or too near a boundary to be sure
    // Inside: at this scale no other decimal is (their spacing, 1, is wider than the
    // interval), so every shorter decimal inside is this one without trailing zeros.
    auto k = static_cast<std::uint64_t>(nearest);
    while (j >= 4 && k % 10'000 == 0) k /= 10'000, j -= 4;
    while (j >= 1 && k % 10 == 0) k /= 10, --j;
    // Copies of 16 bytes where fewer are meant: the caller's room allows it.
    char digits[32];
    const auto len = static_cast<int>(std::to_chars(digits, digits + 16, k).ptr - digits);
    if (v < 0) *at++ = '-';
    if (j == 0) {  // "30.0"
        std::memcpy(at, digits, 16);
        at += len;
        *at++ = '.';
        *at++ = '0';
    } else if (len > j) {  // "12918.2152"
        std::memcpy(at, digits, 16);
        at += len - j;
        *at++ = '.';
        std::memcpy(at, digits + (len - j), 16);
        at += j;
    } else {  // "0.0025"
        *at++ = '0';
        *at++ = '.';
        std::memset(at, '0', 16);
        at += j - len;
        std::memcpy(at, digits, 16);
        at += len;
    }
    return at;
}

}  // namespace tovrek::cli
