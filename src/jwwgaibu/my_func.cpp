// Text slicing and character tests for the record reader, point distance, colour values,
// and the file and Escape key queries (thin wrappers over the platform layer).

#include <cmath>       // std::hypot
#include <functional>  // the Escape probe
#include <limits>      // clamping lengths to int
#include <string>
#include <string_view>
#include <utility>  // std::move

#include "MyFunc.h"
#include "platform/escape_key.h"
#include "platform/file_system.h"
#include "tovrek_unicode.h"  // the surrogate tests

namespace {

// Lengths are reported as int; texts beyond its range are not expected but must not wrap.
int clampedLength(std::size_t n) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
    return n > kMax ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text slicing
// ---------------------------------------------------------------------------------------

int TextLength(std::u16string_view text) {
    return clampedLength(text.size());
}

std::u16string CharAt(std::u16string_view text, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return {};
    return std::u16string(1, text[static_cast<std::size_t>(index)]);
}

int TextPos(std::u16string_view sub, std::u16string_view text) {
    if (sub.empty() || text.empty()) return -1;
    const std::size_t at = text.find(sub);
    return at == std::u16string_view::npos ? -1 : clampedLength(at);
}

std::u16string TextFrom(std::u16string_view text, int index) {
    if (index < 0) return std::u16string(text);
    if (static_cast<std::size_t>(index) >= text.size()) return {};
    return std::u16string(text.substr(static_cast<std::size_t>(index)));
}

std::u16string TextMid(std::u16string_view text, int index, int count) {
    if (count <= 0) return {};
    const std::size_t start = index < 0 ? 0 : static_cast<std::size_t>(index);
    if (start >= text.size()) return {};
    return std::u16string(text.substr(start, static_cast<std::size_t>(count)));
}

std::u16string StripSpaces(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c > u' ' && c != u'\u3000') out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Character tests
// ---------------------------------------------------------------------------------------

bool IsHalfWidth(std::u16string_view text) {
    // The text is compared as a whole, by code units: for one character this tests the two
    // ranges; longer texts compare in dictionary order ("AB" lies between " " and "~").
    constexpr std::u16string_view kAsciiLow = u" ";
    constexpr std::u16string_view kAsciiHigh = u"~";
    constexpr std::u16string_view kKanaLow = u"\uFF61";
    constexpr std::u16string_view kKanaHigh = u"\uFF9F";
    return (text >= kAsciiLow && text <= kAsciiHigh) || (text >= kKanaLow && text <= kKanaHigh);
}

int SurrogateKind(std::u16string_view text) {
    if (text.empty()) return 0;
    const char16_t c = text.front();
    if (tovrek::isHighSurrogate(c)) return 1;
    if (tovrek::isLowSurrogate(c)) return 2;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

double PointDistance(double x1, double y1, double x2, double y2) {
    // hypot neither overflows nor underflows in the squares.
    return std::hypot(x2 - x1, y2 - y1);
}

int RGBValue(int r, int g, int b) {
    // Unclamped by design; unsigned arithmetic keeps out-of-range arguments from being
    // undefined behaviour (the result wraps like the host's 32-bit integers).
    const auto value = static_cast<unsigned>(r) + 256u * static_cast<unsigned>(g) +
                       65536u * static_cast<unsigned>(b);
    return static_cast<int>(value);
}

// ---------------------------------------------------------------------------------------
// Files and the Escape key
// ---------------------------------------------------------------------------------------

bool FileExistsSafe(std::u16string_view name) {
    return !name.empty() && jwwgaibu::platform::isRegularFile(name);
}

bool DeleteFileSafe(std::u16string_view name) {
    return !name.empty() && jwwgaibu::platform::removeFile(name);
}

namespace {

// The probe front ends and tests install; empty means the platform's own.
std::function<bool()>& escapeProbe() {
    static std::function<bool()> probe;
    return probe;
}

}  // namespace

bool EscapePressed() {
    const auto& probe = escapeProbe();
    return probe ? probe() : jwwgaibu::platform::escapeKeyDown();
}

void SetEscapeProbe(std::function<bool()> probe) {
    escapeProbe() = std::move(probe);
}
