// Text file load and save: encoding by byte-order mark on load, UTF-8 with mark or the ANSI
// code page on save, and saves that replace the target in one step.

#include "platform/text_file.h"

#include <new>     // std::bad_alloc from a file too large to decode
#include <random>  // std::random_device for temporary file names

#include "platform/ansi_codepage.h"
#include "platform/unicode.h"

namespace jwwgaibu::platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Lines are encoded and written once this many code units are waiting.
constexpr std::size_t kChunkUnits = std::size_t{1} << 18;

std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.resize(bytes.size() / 2 + bytes.size() % 2);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t pairs = bytes.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const unsigned first = s[2 * i];
        const unsigned second = s[2 * i + 1];
        out[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0) out[pairs] = kReplacement;  // half a code unit at the end
    return out;
}

// Position of the first NUL, or the size. Blocks are tested whole first, a loop the compiler
// can vectorise: a plain search costs a sixth of the decoding time of a large file.
std::size_t findNul(std::u16string_view text) {
    constexpr std::size_t kBlock = 64;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        bool any = false;
        for (std::size_t k = 0; k < kBlock; ++k) any |= p[i + k] == 0;
        if (any) break;
    }
    while (i < n && p[i] != 0) ++i;
    return i;
}

// Bytes of input decoded at a time when a file is handed on in pieces.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The encoding named by the byte-order mark, and the bytes after it.
TextEncoding encodingOf(std::string_view& bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        return TextEncoding::Utf8Bom;
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        bytes.remove_prefix(2);
        return little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    }
    return TextEncoding::Ansi;
}

// Where the piece from start ends: about kPieceBytes on, just after the next LF (a code unit
// of two bytes in UTF-16), or at the end. No character of these encodings holds an LF byte.
std::size_t pieceEnd(std::string_view bytes, std::size_t start, TextEncoding encoding) {
    if (bytes.size() - start <= kPieceBytes) return bytes.size();
    const std::size_t from = start + kPieceBytes;  // even, so on a code unit in UTF-16
    if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE) {
        const std::size_t lf = bytes.find('\n', from);
        return lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    const char first = encoding == TextEncoding::Utf16LE ? '\n' : '\0';
    const char second = encoding == TextEncoding::Utf16LE ? '\0' : '\n';
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == first && bytes[i + 1] == second) return i + 2;
    return bytes.size();
}

// A name beside the target that no other file is likely to have; creation refuses an
// existing name, so a clash only costs another try.
std::u16string temporaryName(std::u16string_view target, std::random_device& random) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string name(target);
    name += u".tmp-";
    for (int part = 0; part < 2; ++part) {
        unsigned value = random();
        for (int digit = 0; digit < 8; ++digit, value >>= 4) name += kHex[value & 0xF];
    }
    return name;
}

bool endsWithSeparator(std::u16string_view path) {
    return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

}  // namespace

std::optional<TextEncoding> readTextFile(std::u16string_view path,
                                         const std::function<void(std::u16string_view)>& piece) {
    std::optional<std::string> file;
    try {
        file = readRegularFile(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // too large to hold: as unreadable
    }
    if (!file) return std::nullopt;
    std::string_view bytes = *file;
    const TextEncoding encoding = encodingOf(bytes);
    try {
        std::optional<AnsiDecoder> ansi;
        if (encoding == TextEncoding::Ansi) ansi.emplace(bytes.size());
        const bool inPieces = !ansi || ansi->cutsAtLineFeed();
        std::u16string text;
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = inPieces ? pieceEnd(bytes, start, encoding) : bytes.size();
            const std::string_view part = bytes.substr(start, end - start);
            switch (encoding) {
                case TextEncoding::Utf8Bom:
                    text = utf8ToUtf16(part);
                    break;
                case TextEncoding::Utf16LE:
                    text = decodeUtf16(part, false);
                    break;
                case TextEncoding::Utf16BE:
                    text = decodeUtf16(part, true);
                    break;
                case TextEncoding::Ansi:
                    ansi->decode(part, text);
                    break;
            }
            // The text ends at a NUL character, looked for only after decoding: in multi-byte
            // code pages and UTF-16 a zero byte can be part of another character.
            const std::size_t nul = findNul(text);
            piece(std::u16string_view(text).substr(0, nul));
            if (nul < text.size()) break;
            start = end;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory while decoding: what was handed on stays, the rest is not read.
    }
    return encoding;
}

std::optional<LoadedText> loadTextFile(std::u16string_view path) {
    try {
        LoadedText loaded;
        const auto encoding =
            readTextFile(path, [&loaded](std::u16string_view part) { loaded.text += part; });
        if (!encoding) return std::nullopt;
        loaded.encoding = *encoding;
        return loaded;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // too large to hold: as unreadable
    }
}

ReplacingFile::ReplacingFile(std::u16string_view path) : target_(path) {
    // A name that cannot be a file would put the temporary somewhere unexpected.
    if (target_.empty() || endsWithSeparator(target_)) return;
    try {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && !file_.isOpen(); ++attempt) {
            temp_ = temporaryName(target_, random);
            file_.create(temp_, target_);
        }
    } catch (const std::exception&) {
        file_.close();  // no source of random names: give up as if creation failed
    }
    ok_ = file_.isOpen();
    if (!ok_) temp_.clear();
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) abandon();
}

bool ReplacingFile::write(std::string_view bytes) {
    ok_ = ok_ && file_.write(bytes);
    return ok_;
}

bool ReplacingFile::commit() {
    if (committed_ || !ok_) return false;
    ok_ = file_.syncAndClose() && renameReplacing(temp_, target_);
    if (!ok_) {
        abandon();
        return false;
    }
    temp_.clear();
    committed_ = true;
    return true;
}

void ReplacingFile::abandon() {
    ok_ = false;
    file_.close();
    if (!temp_.empty()) removeFile(temp_);
    temp_.clear();
}

TextFileWriter::TextFileWriter(std::u16string_view path, bool utf8WithBom)
    : file_(path), utf8_(utf8WithBom) {
    if (!file_.ok()) return;
    pending_.reserve(kChunkUnits + 1024);
    if (utf8_) file_.write(kUtf8Bom);
}

void TextFileWriter::write(std::u16string_view part) {
    if (!file_.ok()) return;
    // CR, LF and NUL would split the line or end the file early for its reader.
    std::size_t start = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char16_t c = part[i];
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            pending_.append(part.substr(start, i - start));
            start = i + 1;
        }
    }
    pending_.append(part.substr(start));
}

void TextFileWriter::endLine() {
    if (!file_.ok()) return;
    pending_ += u"\r\n";
    if (pending_.size() >= kChunkUnits) flushPending();
}

void TextFileWriter::flushPending() {
    if (!file_.ok() || pending_.empty()) return;
    encoded_.clear();
    // Chunks end at line ends, so no surrogate pair is ever split between two of them.
    if (utf8_) {
        utf16ToUtf8(pending_, encoded_);
    } else {
        encodeAnsi(pending_, encoded_);
    }
    pending_.clear();
    file_.write(encoded_);
}

bool TextFileWriter::commit() {
    try {
        flushPending();
    } catch (const std::bad_alloc&) {
        file_.abandon();
        return false;
    }
    return file_.commit();
}

}  // namespace jwwgaibu::platform
