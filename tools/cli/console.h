// console.h - what tovrek-cli takes from and gives to the system around it: its arguments
// as UTF-8 text, and messages on standard error that read right in a console.
#pragma once

#include <string>       // arguments
#include <string_view>  // messages
#include <vector>       // all the arguments

namespace tovrek::cli {

// The program's arguments as UTF-8 (on Windows from the UTF-16 command line, whatever the
// ANSI code page); false (with a message) when one is not valid text, since as a file name
// it would name another file than the one given.
bool commandLineArguments(int argc, char** argv, std::vector<std::string>& arguments);

// Writes UTF-8 text to standard error. A Windows console gets it as UTF-16 (WriteConsoleW),
// so it reads right whatever the console's code page; a file or pipe gets the UTF-8 bytes.
void writeToStandardError(std::string_view text);

// When standard output is a Windows console, writes UTF-8 text to it as UTF-16 and returns
// true; otherwise writes nothing and returns false (the caller writes the bytes).
bool writeTextToConsole(std::string_view text);

// Whether standard error is a terminal (a Windows console), where progress may be shown.
bool standardErrorIsTerminal();

// The width of the terminal standard output is, in columns; 0 when it is none.
std::size_t standardOutputColumns();

}  // namespace tovrek::cli
