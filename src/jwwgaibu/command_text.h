// Building the text of queued command entries: numbers joined by single blanks, layer
// numbers in hexadecimal, and the one form of entry that the file writer joins with the entry
// after it. Internal to the library.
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

// Whether entry is the head of a text command as the text and dimension commands queue it:
// a text keyword ("ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz" or "c2"), a blank,
// four numbers separated by single blanks, a blank and a double quote. Only such an entry
// takes the next entry, its text, onto its line in the file; a comment, a font name or any
// other entry that happens to end in a double quote stays a line of its own.
bool isTextCommandHead(std::u16string_view entry);

}  // namespace jwwgaibu
