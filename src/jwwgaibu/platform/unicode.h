// UTF-8 and UTF-16 conversions that never fail: invalid input becomes U+FFFD. And the
// surrogate tests every layer of the library shares.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace jwwgaibu::platform {

// The first and the second half of a pair of UTF-16 code units.
constexpr bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

std::u16string utf8ToUtf16(std::string_view bytes);
void utf16ToUtf8(std::u16string_view text, std::string& out);  // appends to out
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace jwwgaibu::platform
