// Text files as the host and the window exchange them: the whole file decoded by its
// byte-order mark (else the ANSI code page) and cut into lines; written as UTF-8 with mark
// or in the ANSI code page, CR LF after every line, all or nothing.
#pragma once

#include <functional>   // the piece callback of readTextFile
#include <optional>     // loadTextFile's result
#include <string>       // std::u16string, std::string
#include <string_view>  // path and line arguments

#include "ansi_codepage.h"  // AnsiEncoder behind the writer
#include "file_system.h"    // NewFile behind the writer

namespace jwwgaibu::platform {

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

struct LoadedText {
    std::u16string text;  // decoded, without the byte-order mark, cut at the first NUL
    TextEncoding encoding = TextEncoding::Ansi;
};

// The whole file decoded, or nothing when it is not a regular file or cannot be read.
// Undecodable bytes become U+FFFD.
std::optional<LoadedText> loadTextFile(std::u16string_view path);

// The same text handed to piece() in parts that end just after an LF (the last part
// excepted), so that a large file is never held decoded as a whole. The file's bytes are
// read completely first: the encoding, or nothing, and then nothing was handed on, when it
// is not a regular file or cannot be read.
std::optional<TextEncoding> readTextFile(std::u16string_view path,
                                         const std::function<void(std::u16string_view)>& piece);

// The same text handed to line(text, ascii) line by line, exactly the lines forEachLine
// finds in it. Lines of ASCII alone, nearly all of an exchange file, are taken straight
// from the bytes when the encoding keeps ASCII as it is, and then ascii holds the same
// characters as those bytes; for the other lines, decoded, ascii is empty.
// The kLineBytesReadAhead bytes after ascii can always be read (their values are anything),
// so that its reader may take sixteen bytes at a time up to its end.
// When the encoding keeps ASCII as it is, ahead(bytes) is called first, once, with the
// file's bytes after the byte-order mark, for a look at them before any line is handed on.
inline constexpr std::size_t kLineBytesReadAhead = 16;
using LineHandler = std::function<void(std::u16string_view text, std::string_view ascii)>;
using BytesHandler = std::function<void(std::string_view bytes)>;
std::optional<TextEncoding> readTextFileLines(std::u16string_view path, const LineHandler& line,
                                              const BytesHandler& ahead = {});

// Calls f(std::u16string_view line) for every line of text: a line ends at CR, LF or CR LF;
// a line end at the very end makes no extra empty line.
template <class F>
void forEachLine(std::u16string_view text, F&& f) {
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            f(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n) f(text.substr(start));
}

// Writes a file into a temporary file beside the target and renames it over the target on
// commit(), so the target is either the complete new file or untouched. Bytes go out as they
// come; nothing is held back. A symbolic link as the target is followed: the file it points
// at is written (its temporary beside it) and the link stays. When no temporary file can be
// made there (a folder where files cannot be created, a name at the file system's limit), the
// target itself is emptied and written in place, as a plain save would. A folder, FIFO or
// device of the target's name is left alone, and so is a file a plain write could not open
// for writing (a read-only file): the save is refused as that write would be. Temporaries that
// a killed save left beside the target are removed first; a temporary stays held from its
// creation until it has been renamed, so concurrent saves never take each other's.
class ReplacingFile {
public:
    explicit ReplacingFile(std::u16string_view path);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return ok_; }      // false once anything failed
    bool write(std::string_view bytes);  // all of them, or false (and ok() false from then on)
    bool commit();   // sync, close and rename; true when the target now holds the file
    void abandon();  // removes the temporary file; the target stays as it was (unless in place)
    // After a failure: removes the temporary and then the target, but only while the target
    // is still the file this save found there (the host's own, whose records must not be
    // taken for an answer) or the one it wrote in place; never a file another save has put
    // there meanwhile, nor one the save was refused on. True when the target was removed.
    bool removeTargetAfterFailure();

    // The file written: the target with its links followed (the name as given when it cannot
    // be a file).
    const std::u16string& target() const { return target_; }
    bool inPlace() const { return inPlace_; }          // written without a temporary file
    bool nameRefused() const { return nameRefused_; }  // the name cannot be a file
    bool notAFile() const { return notAFile_; }        // a folder, FIFO or device has it
    int systemError() const { return error_; }         // the system's code of the failure, or 0

    // Whether name is one this writer gives the temporary files of target, which lies in the
    // same folder.
    static bool isTemporaryNameOf(std::u16string_view name, std::u16string_view target);

private:
    bool openTemporary(std::u16string_view folder, std::u16string_view name);
    void removeLeftTemporaries(std::u16string_view folder, std::u16string_view name);
    void fail(int error);

    std::u16string target_;
    std::u16string temp_;
    bool ok_ = false;
    bool committed_ = false;
    bool inPlace_ = false;
    bool nameRefused_ = false;
    bool notAFile_ = false;
    int error_ = 0;
    std::optional<FileIdentity> removable_;  // the target a failure may remove
    NewFile file_;
};

// Writes a text file line by line through a ReplacingFile. Text is encoded as it comes, in
// one pass (ASCII as its own bytes, the rest through the encoder), and written in large
// chunks; characters the ANSI code page lacks are written as "?". A line is always one line:
// CR, LF and NUL inside it are left out.
class TextFileWriter {
public:
    TextFileWriter(std::u16string_view path, bool utf8WithBom);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool ok() const { return file_.ok(); }      // false once anything failed
    void writeLine(std::u16string_view line) {  // the line and CR LF
        write(line);
        endLine();
    }
    void write(std::u16string_view part);  // more text of the current line
    void endLine();                        // CR LF
    bool commit();  // flush, sync, close and rename; true when the target now holds the file
    const ReplacingFile& file() const { return file_; }  // where and how it was written
    bool removeTargetAfterFailure() { return file_.removeTargetAfterFailure(); }

private:
    void encode(std::u16string_view text);  // appended to encoded_
    void encodeHeldHigh();
    void flushEncoded();

    ReplacingFile file_;
    bool utf8_ = false;
    std::optional<AnsiEncoder> ansi_;  // for the ANSI code page, made once
    bool asciiAsItself_ = false;       // ASCII needs no encoding
    char16_t heldHigh_ = 0;   // a high surrogate at the end of a part, waiting for its pair
    std::u16string cleaned_;  // a part without CR, LF and NUL
    std::string encoded_;     // the bytes of one chunk
};

}  // namespace jwwgaibu::platform
