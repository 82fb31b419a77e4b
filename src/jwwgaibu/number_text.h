// Numbers without a string of their own: read straight from the bytes of a line that is
// ASCII alone (the same values TextToDbl gives for the same characters, without widening
// them first), and written onto the end of a text being built.
#pragma once

#include <cstddef>  // std::size_t
#include <string>
#include <string_view>

namespace jwwgaibu {

double asciiToDbl(std::string_view text);  // TextToDbl of the same characters

// Bytes after the end of a text that asciiToDblReadingAhead may read; their values do not
// matter.
inline constexpr std::size_t kNumeralReadAhead = 8;

// asciiToDbl(text), the common numerals read eight bytes at a time: the kNumeralReadAhead
// bytes after text must be readable memory.
double asciiToDblReadingAhead(std::string_view text);

// Appends DblToText(value, decimalSeparator) to out.
void appendDblText(std::u16string& out, double value, char16_t decimalSeparator = u'.');

// The same text without the shortcut for short decimals: the reference it is tested against.
void appendDblTextGenerally(std::u16string& out, double value, char16_t decimalSeparator = u'.');

}  // namespace jwwgaibu
