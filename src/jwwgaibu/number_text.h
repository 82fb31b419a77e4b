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

// Room for the longest DblToText: a sign, "0.", three zeros and 15 digits, or a sign, 15
// digits, a separator and an exponent "E-308".
inline constexpr std::size_t kLongestNumberText = 32;

// Writes DblToText(value, decimalSeparator) from out on, at most kLongestNumberText code
// units, and returns the end of what it wrote.
char16_t* putDblText(char16_t* out, double value, char16_t decimalSeparator = u'.');

// Appends DblToText(value, decimalSeparator) to out.
void appendDblText(std::u16string& out, double value, char16_t decimalSeparator = u'.');

// The same text without the shortcut for short decimals: the reference it is tested against.
void appendDblTextGenerally(std::u16string& out, double value, char16_t decimalSeparator = u'.');

}  // namespace jwwgaibu
