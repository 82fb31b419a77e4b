// cli_support.h - what every tovrek-cli command shares: reading the exchange file with a
// clear message when it is missing, writing results, and the exit statuses.
#pragma once

#include <string>       // paths and messages
#include <string_view>  // bytes to write

class TJGdata;

namespace tovrek::cli {

// Exit statuses of tovrek-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a missing input, an unwritable output
inline constexpr int kExitUsage = 2;    // bad arguments

// A command-line path (UTF-8) as the library takes it.
std::u16string libraryPath(const std::string& path);

// Prints "tovrek-cli: message" on stderr.
void reportError(const std::string& message);

// Reads the exchange file into jg. The library leaves the defaults for a missing file
// without a word, so the existence check is made here: false (with a message) when the
// file does not exist.
bool readExchangeFile(const std::string& path, TJGdata& jg);

// Writes the bytes to a file, replacing it; false (with a message) when that fails.
bool writeOutputFile(const std::string& path, std::string_view bytes);

// Writes the bytes to standard output; false (with a message) when that fails.
bool writeStandardOutput(std::string_view bytes);

}  // namespace tovrek::cli
