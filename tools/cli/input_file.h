// input_file.h - the exchange file as tovrek-cli hands it to the library: from a path or
// from standard input ("-"), decoded as the file's byte-order mark says or, for a file
// without one, as --encoding chose.
#pragma once

#include <optional>  // the chosen decoding
#include <string>    // bytes, paths and names

namespace tovrek::cli {

// The decodings --encoding offers for files without a byte-order mark.
enum class InputEncoding { Utf8, Cp932, Utf16LE, Utf16BE };

// "utf-8", "cp932", "utf-16le" or "utf-16be" (any case); nothing for another name.
std::optional<InputEncoding> inputEncodingNamed(const std::string& name);
const char* inputEncodingName(InputEncoding encoding);

// Whether the bytes begin with a byte-order mark the library recognises.
bool hasByteOrderMark(const std::string& bytes);

// The bytes decoded with the chosen encoding and written as UTF-16LE with its mark, which
// the library reads as exactly that text and answers, as every file without the UTF-8 mark,
// in the ANSI code page. Undecodable bytes become U+FFFD. False when the decoding is not
// available on this system.
bool recodeAsUtf16(const std::string& bytes, InputEncoding encoding, std::string& out);

// A file of our own under the system's temporary folder, removed when this goes; its path is
// UTF-8 as every other path here.
class ScratchFile {
public:
    ScratchFile();  // creates it empty; path() is empty when that failed
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// All of standard input; false when reading it failed.
bool readStandardInput(std::string& bytes);

// All of a file (path in UTF-8, opened by its UTF-16 name on Windows); false when it cannot
// be read, with the system's reason in reason when given.
bool readWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

}  // namespace tovrek::cli
