// Numbers without a string of their own: read straight from the bytes of a line that is
// ASCII alone (the same values TextToDbl gives for the same characters, without widening
// them first), and written onto the end of a text being built.
#pragma once

#include <string>
#include <string_view>

namespace jwwgaibu {

double asciiToDbl(std::string_view text);  // TextToDbl of the same characters

// Appends DblToText(value, decimalSeparator) to out.
void appendDblText(std::u16string& out, double value, char16_t decimalSeparator = u'.');

// The same text without the shortcut for short decimals: the reference it is tested against.
void appendDblTextGenerally(std::u16string& out, double value, char16_t decimalSeparator = u'.');

}  // namespace jwwgaibu
