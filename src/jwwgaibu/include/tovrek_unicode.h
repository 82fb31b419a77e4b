// tovrek_unicode.h - conversion between UTF-8 and the library's UTF-16 text, and the tests of
// UTF-16's surrogate halves.
//
// For text a transformation keeps as UTF-8: files and messages of its own. No function here
// fails: an invalid UTF-8 sequence or an unpaired surrogate becomes U+FFFD, one replacement
// for each maximal invalid part. Not for main's argv: on Windows it is in the ANSI code page,
// not UTF-8; tovrek_arguments.h gives the arguments as text on every system.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace tovrek {

std::u16string utf8ToUtf16(std::string_view bytes);
std::string utf16ToUtf8(std::u16string_view text);
void utf16ToUtf8(std::u16string_view text, std::string& out);  // appends to out

// The first and the second half of a pair of UTF-16 code units, and either of them: a
// character beyond U+FFFF takes two code units, and a text cut between them is cut inside
// the character.
constexpr bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace tovrek
