// cli_support.h - what every tovrek-cli command shares: reading the exchange file with a
// clear message when it is missing, writing results, and the exit statuses.
#pragma once

#include <filesystem>        // paths for the standard library
#include <initializer_list>  // the inputs an output must not be
#include <optional>          // the chosen input encoding
#include <string>            // paths and messages
#include <string_view>       // bytes to write

#include "input_file.h"  // InputEncoding

class TJGdata;
namespace tovrek {
class ReadListener;
}

namespace tovrek::cli {

// Exit statuses of tovrek-cli, as scripts test them (grep's and diff's): 0 when the command
// did its work and found nothing, 1 when a command that reports findings found some, 2 when
// it could not run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // check: a line not read as meant, or not writable
inline constexpr int kExitFailure = 2;   // a missing input, an unwritable output, no memory
inline constexpr int kExitUsage = 2;     // bad arguments

// A command-line path (UTF-8) as the library takes it.
std::u16string libraryPath(const std::string& path);

// The same path for std::filesystem and the standard streams: on Windows made from UTF-16,
// so that every file function used with it is the wide one.
std::filesystem::path filePath(const std::string& path);

// The system's words for an error: errno's, or on Windows GetLastError's for a library save.
std::string errnoText(int error);
std::string systemErrorText(int error);

// Prints "tovrek-cli: message" on stderr (see writeToStandardError).
void reportError(const std::string& message);

// How files without a byte-order mark are decoded from now on (--encoding); nothing keeps
// the library's own rule, the ANSI code page.
void chooseInputEncoding(std::optional<InputEncoding> encoding);

// -q: the reports for people (summary, check) and the progress are left out, errors stay;
// data (dump, answers, pictures) is written as ever.
void setQuiet(bool on);
bool isQuiet();

// Reads the exchange file into jg; "-" reads standard input. The library leaves the
// defaults for a missing file without a word, so the existence check is made here: false
// (with a message) when the file does not exist or cannot be read. When listener is given,
// it hears about every line. encoding, when given, receives the name of the decoding used:
// "utf-8-bom", "utf-16le-bom", "utf-16be-bom" for a file with a mark, the --encoding name
// for a file read as chosen, and "ansi" for the library's own rule.
bool readExchangeFile(const std::string& path, TJGdata& jg,
                      tovrek::ReadListener* listener = nullptr, std::string* encoding = nullptr);

// The bytes of the exchange file as given ("-" for standard input); false (with a message)
// when they cannot be read.
bool readInputBytes(const std::string& path, std::string& bytes);

// Whether a command may write out: it must not be one of the input files, and when it exists
// it must be a regular file (a FIFO or a device would block the writer or be replaced). The
// exit status to return when not (with a message), else kExitOk.
int checkOutputFile(const std::string& out, std::initializer_list<std::string> inputs);

// Writes the bytes to a file, replacing it, or to standard output for "-"; false (with a
// message) when that fails.
bool writeOutputFile(const std::string& path, std::string_view bytes);

// Saves the answer queued in jg (SaveTempFile) into target, or to standard output as the
// bytes the library saves for "-"; false (with the library's reason) when that fails.
bool writeAnswer(TJGdata& jg, const std::string& target);

// Writes the bytes to standard output; false (with a message) when that fails.
bool writeStandardOutput(std::string_view bytes);

// The same, the bytes left in the output's buffer until flushStandardOutput (or a full
// buffer) sends them; for replies that need not go out one by one.
bool writeStandardOutputLater(std::string_view bytes);
bool flushStandardOutput();

// Writes UTF-8 text for people (summary, check) to standard output: as UTF-16 text to a
// Windows console, so that it reads right whatever its code page, else the bytes as they
// are; nothing with -q.
bool writeStandardOutputText(std::string_view text);

}  // namespace tovrek::cli
