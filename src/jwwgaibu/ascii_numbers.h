// Numbers read straight from the bytes of a line that is ASCII alone: the same values
// TextToDbl gives for the same characters, without widening them first.
#pragma once

#include <string_view>

namespace jwwgaibu {

double asciiToDbl(std::string_view text);  // TextToDbl of the same characters

}  // namespace jwwgaibu
