// Building the text of queued command entries: numbers joined by single blanks, and texts
// made safe for a line-based file. Internal to the library.
#pragma once

#include <initializer_list>  // the numbers of one command line
#include <string>            // std::u16string
#include <string_view>       // std::u16string_view

namespace jwwgaibu {

// The keyword (which ends with its blank when it has one) followed by every value in
// DblToText form, neighbours separated by exactly one blank.
std::u16string commandLine(std::u16string_view keyword, std::initializer_list<double> values);

// The text with CR, LF and NUL replaced by blanks: each would end the line in the exchange
// file (NUL ends the whole file for the reader), and the rest would be read as a command.
std::u16string singleLine(std::u16string_view text);

// singleLine, and one blank added after a final double quote: the file writer joins an entry
// ending in a double quote with the next entry, which would swallow the next command into a
// comment or font line.
std::u16string standaloneEntry(std::u16string_view text);

}  // namespace jwwgaibu
