// Text file load and save: encoding by byte-order mark on load, UTF-8 with mark or the ANSI
// code page on save, and saves that replace the target in one step.

#include "platform/text_file.h"

#include <algorithm>  // std::min
#include <bit>        // std::countr_zero; std::endian: the order of code units in a word
#include <cstdint>    // the eight-byte words of the ASCII tests
#include <cstring>    // std::memchr, std::memcpy
#include <exception>  // std::exception from a source of random names
#include <new>        // std::bad_alloc from a file too large to decode
#include <random>     // std::random_device for temporary file names
#include <utility>    // std::exchange

#if defined(__SSE2__)
#include <emmintrin.h>  // the sixteen-byte line scan
#endif

#include "platform/ansi_codepage.h"
#include "tovrek_unicode.h"

namespace jwwgaibu::platform {

using tovrek::isHighSurrogate;
using tovrek::utf16ToUtf8;
using tovrek::utf8ToUtf16;

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Encoded text is written once this many bytes are waiting.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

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

// Bytes of input decoded at a time when a file is handed on in pieces; the bytes are given
// back to the system in steps of the same size once they are used.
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

// Temporary names end in this and 16 hexadecimal digits.
constexpr std::u16string_view kTemporaryMark = u".tmp-";
// The name a target is moved to for a moment before it is removed after a failure (POSIX);
// of the same length, and never taken for a temporary.
constexpr std::u16string_view kAsideMark = u".del-";
constexpr std::size_t kTemporaryTail = kTemporaryMark.size() + 16;

// The longest file name most file systems take (255 bytes on Linux, 255 UTF-16 units on
// Windows); a temporary name longer than that is made no longer than the target's.
constexpr std::size_t kNameLimit = 255;

// A name beside the target that no other file is likely to have; creation refuses an
// existing name, so a clash only costs another try. The long form adds the mark and digits
// to the target's name; the short form puts them in place of its last characters, so it is
// no longer than the target's name (never cutting a surrogate pair in two).
std::u16string temporaryName(std::u16string_view name, bool shortForm, std::random_device& random,
                             std::u16string_view mark = kTemporaryMark) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::size_t keep = name.size();
    if (shortForm) {
        keep = name.size() - kTemporaryTail;
        if (keep > 0 && isHighSurrogate(name[keep - 1])) --keep;
    }
    std::u16string temp(name.substr(0, keep));
    temp += mark;
    for (int part = 0; part < 2; ++part) {
        unsigned value = random();
        for (int digit = 0; digit < 8; ++digit, value >>= 4) temp += kHex[value & 0xF];
    }
    return temp;
}

bool isSeparator(char16_t c) {
#ifdef _WIN32
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

// Where the name of the file begins in path: just after the last separator.
std::size_t nameStart(std::u16string_view path) {
    std::size_t at = path.size();
    while (at > 0 && !isSeparator(path[at - 1])) --at;
#ifdef _WIN32
    if (at == 0 && path.size() >= 2 && path[1] == u':') at = 2;  // "C:name"
#endif
    return at;
}

bool endsWithSeparator(std::u16string_view path) {
    return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

}  // namespace

namespace {

// The file's bytes, or nothing when it is not a regular file or cannot be read or held.
std::optional<FileBytes> fileBytes(std::u16string_view path) {
    try {
        return readRegularFile(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // too large to hold: as unreadable
    }
}

// Decodes bytes in pieces that end after an LF where the encoding allows it, and hands each
// on up to the first NUL; false once a NUL ended the text.
bool decodeInPieces(std::string_view bytes, TextEncoding encoding, AnsiDecoder* ansi,
                    std::u16string& text, const std::function<void(std::u16string_view)>& piece) {
    const bool inPieces = !ansi || ansi->cutsAtLineFeed();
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
        if (nul < text.size()) return false;
        releaseReadBytes(part);
        start = end;
    }
    return true;
}

// Whether eight bytes hold a zero byte, a CR or a byte of 0x80 or more.
constexpr bool needsCare(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t zeroOrCr = ((word - kOnes) & ~word) | ((cr - kOnes) & ~cr);
    return ((zeroOrCr | word) & kHighs) != 0;
}

// A line of bytes from start on: where its LF is (n when it has none) and where the first
// byte of 0x80 or more, NUL or CR before it is (npos when there is none).
struct ScannedLine {
    std::size_t lf;
    std::size_t firstCare;
};

constexpr std::size_t kNone = std::string_view::npos;

ScannedLine scanLine(const char* data, std::size_t start, std::size_t n) {
    const void* lf = std::memchr(data + start, '\n', n - start);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : n;
    std::size_t at = start;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        if (needsCare(word)) break;
    }
    for (; at < end; ++at) {
        const auto b = static_cast<unsigned char>(data[at]);
        if (b == 0 || b == '\r' || b >= 0x80) return {end, at};
    }
    return {end, kNone};
}

#if defined(__SSE2__)
// The same sixteen bytes at a time, widening them into wide on the way (wide[k] for data[start
// + k], written up to sixteen units past the LF; it grows as needed), while sixteen bytes
// are left to read: one pass where a search, a test and a copy were three.
ScannedLine scanAndWidenLine(const char* data, std::size_t start, std::size_t n,
                             std::u16string& wide) {
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    std::size_t firstCare = kNone;
    for (std::size_t at = start; n - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const std::size_t used = at - start;
        if (wide.size() < used + 16) wide.resize(2 * wide.size() + 64);
        auto* const out = reinterpret_cast<__m128i*>(wide.data() + used);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(v, zero));
        const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)));
        auto care =
            static_cast<unsigned>(_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)) |
                                  _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        if (lf != 0) {
            const auto k = static_cast<unsigned>(std::countr_zero(lf));
            care &= (1u << k) - 1;  // only the bytes before the LF
            if (care != 0 && firstCare == kNone)
                firstCare = at + static_cast<std::size_t>(std::countr_zero(care));
            return {at + k, firstCare};
        }
        if (care != 0 && firstCare == kNone)
            firstCare = at + static_cast<std::size_t>(std::countr_zero(care));
    }
    return {kNone, firstCare};  // not found in whole blocks: the caller scans the rest
}
#endif

// The lines of bytes in an encoding that keeps ASCII as it is and may be cut after any LF:
// each LF-ended piece of plain ASCII is widened as it stands, any other piece is decoded (in
// the ANSI code page, else as UTF-8) and cut into lines as forEachLine cuts the whole text.
void linesKeepingAscii(std::string_view bytes, AnsiDecoder* ansi, const LineHandler& line) {
    std::u16string text;
    std::u16string wide;
    std::string last;  // the last line, when the file ends too soon after it
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t released = 0;
    for (std::size_t start = 0; start < n;) {
        if (start - released >= kPieceBytes) {
            releaseReadBytes(bytes.substr(released, start - released));
            released = start;
        }
        bool widened = false;
#if defined(__SSE2__)
        ScannedLine scan = scanAndWidenLine(data, start, n, wide);
        widened = scan.lf != kNone;
        if (!widened) {
            const ScannedLine rest = scanLine(data, start, n);
            scan = {rest.lf, std::min(scan.firstCare, rest.firstCare)};
        }
#else
        const ScannedLine scan = scanLine(data, start, n);
#endif
        const bool lf = scan.lf < n;
        const std::size_t end = lf ? scan.lf + 1 : n;
        std::string_view body = bytes.substr(start, end - start);
        if (lf) body.remove_suffix(body.size() >= 2 && body[body.size() - 2] == '\r' ? 2 : 1);
        // Plain when nothing needs care before its end: a CR just before the LF ends the line.
        if (scan.firstCare == kNone || scan.firstCare >= start + body.size()) {
            if (!widened) {
                if (wide.size() < body.size()) wide.resize(body.size());
                for (std::size_t k = 0; k < body.size(); ++k)
                    wide[k] = static_cast<unsigned char>(body[k]);
            }
            if (n - (start + body.size()) < kLineBytesReadAhead) {
                // The file's last bytes: the line goes on in a copy with room after it.
                last.assign(body);
                last.append(kLineBytesReadAhead, '\0');
                body = std::string_view(last).substr(0, body.size());
            }
            line(std::u16string_view(wide.data(), body.size()), body);
        } else {
            const std::string_view piece = bytes.substr(start, end - start);
            if (ansi) {
                ansi->decode(piece, text);
            } else {
                text = utf8ToUtf16(piece);
            }
            const std::size_t nul = findNul(text);
            forEachLine(std::u16string_view(text).substr(0, nul),
                        [&line](std::u16string_view decoded) { line(decoded, {}); });
            if (nul < text.size()) return;
        }
        start = end;
    }
}

// Reads the file's bytes and hands them, after the byte-order mark, to decode with their
// encoding and the ANSI decoder (null for the other encodings). Nothing when the file
// cannot be read; running out of memory while decoding keeps what was handed on.
template <class Decode>
std::optional<TextEncoding> readAndDecode(std::u16string_view path, Decode&& decode) {
    const std::optional<FileBytes> file = fileBytes(path);
    if (!file) return std::nullopt;
    std::string_view bytes = file->view();
    const TextEncoding encoding = encodingOf(bytes);
    try {
        std::optional<AnsiDecoder> ansi;
        if (encoding == TextEncoding::Ansi) ansi.emplace(bytes.size());
        decode(bytes, encoding, ansi ? &*ansi : nullptr);
    } catch (const std::bad_alloc&) {
        // Out of memory while decoding: what was handed on stays, the rest is not read.
    }
    return encoding;
}

}  // namespace

std::optional<TextEncoding> readTextFile(std::u16string_view path,
                                         const std::function<void(std::u16string_view)>& piece) {
    return readAndDecode(path,
                         [&](std::string_view bytes, TextEncoding encoding, AnsiDecoder* ansi) {
                             std::u16string text;
                             decodeInPieces(bytes, encoding, ansi, text, piece);
                         });
}

std::optional<TextEncoding> readTextFileLines(std::u16string_view path, const LineHandler& line,
                                              const BytesHandler& ahead) {
    return readAndDecode(
        path, [&](std::string_view bytes, TextEncoding encoding, AnsiDecoder* ansi) {
            if (encoding == TextEncoding::Utf8Bom || (ansi && ansi->keepsAscii())) {
                if (ahead) ahead(bytes);
                linesKeepingAscii(bytes, ansi, line);
                return;
            }
            std::u16string text;
            decodeInPieces(bytes, encoding, ansi, text, [&line](std::u16string_view piece) {
                forEachLine(piece, [&line](std::u16string_view decoded) { line(decoded, {}); });
            });
        });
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

bool ReplacingFile::isTemporaryNameOf(std::u16string_view name, std::u16string_view target) {
    if (name.size() <= kTemporaryTail) return false;
    const std::u16string_view tail = name.substr(name.size() - kTemporaryTail);
    if (!tail.starts_with(kTemporaryMark)) return false;
    for (const char16_t c : tail.substr(kTemporaryMark.size())) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    }
    const std::u16string_view prefix = name.substr(0, name.size() - kTemporaryTail);
    if (prefix == target) return true;  // the long form
    // The short form: the target's name with its last characters replaced.
    return !prefix.empty() && target.starts_with(prefix) && name.size() <= target.size() &&
           name.size() + 1 >= target.size();
}

ReplacingFile::ReplacingFile(std::u16string_view path) : target_(path) {
    // A name that cannot be a file would put the temporary somewhere unexpected.
    if (path.empty() || endsWithSeparator(path) || path.find(u'\0') != std::u16string_view::npos) {
        nameRefused_ = true;
        return;
    }
    // Through a link, the file it points at is replaced and the link stays as it is.
    target_ = resolveLinks(path);
    const std::size_t start = nameStart(target_);
    const std::u16string_view folder = std::u16string_view(target_).substr(0, start);
    const std::u16string_view name = std::u16string_view(target_).substr(start);
    if (name.empty()) {
        nameRefused_ = true;
        return;
    }
    // A folder, FIFO or device of that name stays as it is: no file is put in its place.
    if (existsAtAll(target_) && !isRegularFile(target_)) {
        notAFile_ = true;
        return;
    }
    // A file a plain write could not open (read-only) is not replaced either: the save is
    // refused as that write would be, and the file stays as it is.
    if (const int refusal = plainWriteRefusal(target_); refusal != 0) {
        error_ = refusal;
        return;
    }
    removable_ = identityOf(target_);
    removeLeftTemporaries(folder, name);
    if (!openTemporary(folder, name)) {
        // No file can be made beside the target: empty and write the target itself, as a
        // plain save does, so that a writable file in a closed folder still gets its answer.
        inPlace_ = file_.openInPlace(target_);
        error_ = inPlace_ ? 0 : file_.error();
        if (inPlace_) removable_ = file_.identity();
    }
    ok_ = file_.isOpen();
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) abandon();
}

bool ReplacingFile::openTemporary(std::u16string_view folder, std::u16string_view name) {
    try {
        std::random_device random;
        bool shortForm = name.size() + kTemporaryTail > kNameLimit;
        for (int attempt = 0; attempt < 16; ++attempt) {
            if (shortForm && name.size() <= kTemporaryTail) break;  // no shorter name to make
            temp_.assign(folder);
            temp_ += temporaryName(name, shortForm, random);
            if (file_.create(temp_, target_)) return true;
            const FileProblem problem = problemOf(file_.error());
            if (problem == FileProblem::NameTooLong && !shortForm) {
                shortForm = true;
            } else if (problem != FileProblem::Exists) {
                break;
            }
        }
        error_ = file_.error();
    } catch (const std::exception&) {
        file_.close();  // no source of random names: as if creation failed
    }
    temp_.clear();
    return false;
}

void ReplacingFile::removeLeftTemporaries(std::u16string_view folder, std::u16string_view name) {
    // Only names this writer makes for this target, and only files no running save holds.
    for (const std::u16string& entry : folderNames(folder)) {
        if (!isTemporaryNameOf(entry, name)) continue;
        std::u16string path(folder);
        path += entry;
        removeUnheldFile(path);
    }
}

void ReplacingFile::fail(int error) {
    ok_ = false;
    if (error_ == 0) error_ = error;
}

bool ReplacingFile::write(std::string_view bytes) {
    if (ok_ && !file_.write(bytes)) fail(file_.error());
    return ok_;
}

bool ReplacingFile::commit() {
    if (committed_ || !ok_) return false;
    if (inPlace_) {
        if (!file_.syncAndClose()) fail(file_.error());
    } else if (!file_.sync()) {
        fail(file_.error());
    } else {
        // Renamed while still open and held: a cleaner must not take it in between, or the
        // rename fails and the answer is lost.
        const std::optional<FileIdentity> written = file_.identity();
        if (const int error = renameReplacing(temp_, target_); error != 0) {
            fail(error);
        } else {
            temp_.clear();         // the name is the target's now
            removable_ = written;  // a failure from here on leaves our own file to remove
            if (!file_.closeReporting()) fail(file_.error());
        }
    }
    if (!ok_) {
        abandon();
        return false;
    }
    committed_ = true;
    return true;
}

void ReplacingFile::abandon() {
    ok_ = false;
    file_.close();
    if (!temp_.empty()) removeFile(temp_);
    temp_.clear();
}

bool ReplacingFile::removeTargetAfterFailure() {
    if (committed_) return false;
    abandon();
    if (!removable_) return false;
    try {
        const std::size_t start = nameStart(target_);
        const std::u16string_view name = std::u16string_view(target_).substr(start);
        std::random_device random;
        std::u16string aside(std::u16string_view(target_).substr(0, start));
        aside += temporaryName(name, name.size() + kTemporaryTail > kNameLimit, random, kAsideMark);
        return removeFileIf(target_, *removable_, aside);
    } catch (const std::exception&) {
        return false;  // no name to move it aside to: it stays
    }
}

TextFileWriter::TextFileWriter(std::u16string_view path, bool utf8WithBom)
    : file_(path), utf8_(utf8WithBom) {
    if (!file_.ok()) return;
    if (!utf8_) ansi_.emplace();
    asciiAsItself_ = utf8_ || ansi_->keepsAscii();
    try {
        encoded_.reserve(kChunkBytes + 1024);
    } catch (const std::bad_alloc&) {
        // Bytes are then held as they come, in less room.
    }
    if (utf8_) file_.write(kUtf8Bom);
}

namespace {

// Four code units in a 64-bit word: whether each is at least 0x20 and below 0x80, printable
// ASCII and DEL; then their bytes, in order, in the low 32 bits of narrowed.
constexpr std::uint64_t kUnitHighBits = 0xFF80FF80FF80FF80u;
constexpr std::uint64_t kUnitBit7 = 0x0080008000800080u;
constexpr std::uint64_t kUnitToBit7 = 0x0060006000600060u;  // from 0x20 up reaches 0x80

bool isPrintableAscii(std::uint64_t units) {
    // Below 0x80, no carry crosses into the next unit.
    return (units & kUnitHighBits) == 0 && ((units + kUnitToBit7) & kUnitBit7) == kUnitBit7;
}

std::uint32_t narrowed(std::uint64_t units) {
    const std::uint64_t pairs = (units | (units >> 8)) & 0x0000FFFF0000FFFFu;
    return static_cast<std::uint32_t>(pairs | (pairs >> 16));
}

// Appends text's code units as bytes to out when all of them are ASCII other than a control
// character (CR, LF and NUL among them), four at a time; false, and out as it was, when not.
bool appendPrintableAscii(std::u16string_view text, std::string& out) {
    const std::size_t used = out.size();
    out.resize(used + text.size());
    char* to = out.data() + used;
    const char16_t* from = text.data();
    std::size_t n = text.size();
    bool plain = true;
#if defined(__SSE2__)
    // Eight at a time: each unit tested (below 0x80 and not below 0x20) and packed to a byte.
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i firstPrintable = _mm_set1_epi16(0x20);
    for (; n >= 8; n -= 8, from += 8, to += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i high = _mm_and_si128(units, highBits);
        // Units whose high bits are clear are below 0x80, so the signed comparison holds.
        const __m128i bad = _mm_or_si128(
            _mm_cmpeq_epi16(_mm_cmpeq_epi16(high, _mm_setzero_si128()), _mm_setzero_si128()),
            _mm_cmplt_epi16(units, firstPrintable));
        plain &= _mm_movemask_epi8(bad) == 0;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
    }
#endif
    // The units of a word are in text order only on a little-endian machine.
    for (; std::endian::native == std::endian::little && n >= 4; n -= 4, from += 4, to += 4) {
        std::uint64_t units;
        std::memcpy(&units, from, sizeof units);
        plain &= isPrintableAscii(units);
        const std::uint32_t bytes = narrowed(units);
        std::memcpy(to, &bytes, sizeof bytes);
    }
    for (; n > 0; --n) {
        plain &= *from >= 0x20 && *from < 0x80;
        *to++ = static_cast<char>(*from++);
    }
    if (!plain) out.resize(used);
    return plain;
}

}  // namespace

void TextFileWriter::write(std::u16string_view part) {
    if (!file_.ok() || part.empty()) return;
    if (heldHigh_ == 0 && asciiAsItself_ && appendPrintableAscii(part, encoded_)) return;
    // CR, LF and NUL would split the line or end the file early for its reader. A surrogate
    // pair is one character even when it comes in two parts of a line.
    cleaned_.clear();
    if (heldHigh_ != 0) cleaned_ += std::exchange(heldHigh_, 0);
    for (const char16_t c : part)
        if (c != u'\r' && c != u'\n' && c != u'\0') cleaned_ += c;
    if (!cleaned_.empty() && isHighSurrogate(cleaned_.back())) {
        heldHigh_ = cleaned_.back();
        cleaned_.pop_back();
    }
    encode(cleaned_);
}

void TextFileWriter::encode(std::u16string_view text) {
    if (text.empty()) return;
    if (utf8_) {
        utf16ToUtf8(text, encoded_);
    } else {
        ansi_->encode(text, encoded_);
    }
}

void TextFileWriter::encodeHeldHigh() {
    if (heldHigh_ == 0) return;
    const char16_t lone = std::exchange(heldHigh_, 0);  // no pair came: a lone surrogate
    encode(std::u16string_view(&lone, 1));
}

void TextFileWriter::endLine() {
    if (!file_.ok()) return;
    encodeHeldHigh();
    encoded_ += "\r\n";
    if (encoded_.size() >= kChunkBytes) flushEncoded();
}

void TextFileWriter::flushEncoded() {
    if (!file_.ok() || encoded_.empty()) return;
    file_.write(encoded_);
    encoded_.clear();
}

bool TextFileWriter::commit() {
    encodeHeldHigh();
    flushEncoded();  // out of memory throws: the destructor removes the temporary file
    return file_.commit();
}

}  // namespace jwwgaibu::platform
