// Building the text of queued command entries: numbers joined by single blanks, layer
// numbers in hexadecimal. Internal to the library.
#pragma once

#include <initializer_list>  // the numbers of one command line
#include <string>            // std::u16string
#include <string_view>       // std::u16string_view

namespace jwwgaibu {

// The keyword (which ends with its blank when it has one) followed by every value in
// DblToText form, neighbours separated by exactly one blank.
std::u16string commandLine(std::u16string_view keyword, std::initializer_list<double> values);

// Upper-case hexadecimal of the value taken as unsigned 32 bits: 10 -> "A", -1 -> "FFFFFFFF".
std::u16string hexText(int value);

}  // namespace jwwgaibu
