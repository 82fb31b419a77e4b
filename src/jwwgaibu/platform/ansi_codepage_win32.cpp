// The system's ANSI code page on Windows: MultiByteToWideChar and WideCharToMultiByte with
// CP_ACP. Bytes the code page cannot decode become U+FFFD and characters it lacks become
// "?", as on the other platforms. Large texts go through in big pieces; only a piece that
// holds an error is redone character by character.

#include "platform/ansi_codepage.h"
#include "platform/ansi_codepage_932.h"
#include "tovrek_unicode.h"  // the surrogate tests

#include <windows.h>  // MultiByteToWideChar, WideCharToMultiByte, GetCPInfo, GetACP

#include <algorithm>  // std::min
#include <climits>    // INT_MAX, the longest piece the API takes

namespace jwwgaibu::platform {

using tovrek::isHighSurrogate;
using tovrek::isLowSurrogate;
using tovrek::isSurrogate;

namespace {

// Pieces of about this many bytes or code units.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

bool isUtf8CodePage() {
    return GetACP() == CP_UTF8;
}

// Bytes below 0x30 (controls, blank, most punctuation) are one character in every ANSI code
// page and never part of another: a piece may end after such a byte.
std::size_t pieceEnd(std::string_view bytes, std::size_t start) {
    std::size_t end = std::min(bytes.size(), start + kPieceSize);
    const std::size_t limit = std::min(bytes.size(), start + std::size_t{INT_MAX});
    while (end < limit && static_cast<unsigned char>(bytes[end - 1]) >= 0x30) ++end;
    return end;
}

// Decodes the whole range and appends it; false (out unchanged) when a byte sequence is
// invalid and the flags ask to be told. Without MB_ERR_INVALID_CHARS the UTF-8 code page
// itself puts U+FFFD for bad bytes.
bool decode(UINT codePage, DWORD flags, std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return true;
    const int inLength = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, flags, bytes.data(), inLength, nullptr, 0);
    if (needed <= 0) return false;
    const std::size_t oldSize = out.size();
    out.resize(oldSize + static_cast<std::size_t>(needed));
    const int written =
        MultiByteToWideChar(codePage, flags, bytes.data(), inLength,
                            reinterpret_cast<wchar_t*>(out.data() + oldSize), needed);
    if (written != needed) {
        out.resize(oldSize);
        return false;
    }
    return true;
}

// A byte of code page 932 that is one of its extra characters, or 0.
char16_t extraCharacter(unsigned char byte, bool codePage932) {
    return codePage932 ? extraCharacter932(byte) : 0;
}

// Decodes character by character: a sequence that does not decode gives U+FFFD for its first
// byte, and decoding goes on with the next byte (so a broken lead byte never swallows the
// line end after it). In code page 932 the bytes Windows' ordinary conversion gives
// characters of their own get those.
void decodeLenient(std::string_view bytes, std::u16string& out) {
    CPINFO info{};
    const UINT maxCharSize = GetCPInfo(CP_ACP, &info) ? info.MaxCharSize : 2;
    const bool codePage932 = GetACP() == 932;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t length = (b >= 0x80 && maxCharSize > 1 && IsDBCSLeadByteEx(CP_ACP, b)) ? 2 : 1;
        length = std::min(length, bytes.size() - i);
        if (const char16_t extra = extraCharacter(b, codePage932); extra != 0 && length == 1) {
            out += extra;
        } else if (!decode(CP_ACP, MB_ERR_INVALID_CHARS, bytes.substr(i, length), out)) {
            out += u'\uFFFD';
            length = 1;
        }
        i += length;
    }
}

// Encodes a run and appends it, in pieces that never split a surrogate pair.
void encode(UINT codePage, DWORD flags, const char* defaultChar, std::u16string_view run,
            std::string& out) {
    while (!run.empty()) {
        std::size_t count = std::min(run.size(), kPieceSize);
        if (count < run.size() && isHighSurrogate(run[count - 1])) --count;
        const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
        const int inLength = static_cast<int>(count);
        const int needed =
            WideCharToMultiByte(codePage, flags, wide, inLength, nullptr, 0, defaultChar, nullptr);
        if (needed > 0) {
            const std::size_t oldSize = out.size();
            out.resize(oldSize + static_cast<std::size_t>(needed));
            const int written =
                WideCharToMultiByte(codePage, flags, wide, inLength, out.data() + oldSize, needed,
                                    defaultChar, nullptr);
            out.resize(oldSize + static_cast<std::size_t>(written > 0 ? written : 0));
        }
        run.remove_prefix(count);
    }
}

}  // namespace

// Windows decodes each piece as fast as the whole; LF is one character in every ANSI code
// page (pieceEnd relies on the same), so a text may be cut after it.
struct AnsiDecoder::State {};

AnsiDecoder::AnsiDecoder(std::size_t) {}

AnsiDecoder::~AnsiDecoder() = default;

bool AnsiDecoder::cutsAtLineFeed() const {
    return true;
}

bool AnsiDecoder::keepsAscii() const {
    // Asked once: the code page does not change while the program runs.
    static const bool keeps = [] {
        std::string ascii;
        std::u16string expected;
        for (char16_t c = 1; c < 0x80; ++c) {
            ascii += static_cast<char>(c);
            expected += c;
        }
        return decodeAnsi(ascii) == expected;
    }();
    return keeps;
}

void AnsiDecoder::decode(std::string_view bytes, std::u16string& out) {
    out = decodeAnsi(bytes);
}

std::u16string decodeAnsi(std::string_view bytes) {
    const bool utf8 = isUtf8CodePage();
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = pieceEnd(bytes, start);
        const std::string_view piece = bytes.substr(start, end - start);
        if (utf8) {
            decode(CP_UTF8, 0, piece, out);
        } else if (!decode(CP_ACP, MB_ERR_INVALID_CHARS, piece, out)) {
            decodeLenient(piece, out);
        }
        start = end;
    }
    return out;
}

void encodeAnsi(std::u16string_view text, std::string& out) {
    if (isUtf8CodePage()) {
        // Every character exists in UTF-8; a lone surrogate becomes U+FFFD.
        encode(CP_UTF8, 0, nullptr, text, out);
        return;
    }
    out.reserve(out.size() + text.size());
    // The ANSI code pages hold no character beyond the Basic Multilingual Plane: a surrogate
    // pair is one missing character, one "?"; so is a lone surrogate. Runs between them go
    // without best-fit mapping, so a character the code page lacks becomes "?", not a
    // look-alike.
    // In code page 932 the extra characters go back as their bytes.
    const bool codePage932 = GetACP() == 932;
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char extra = codePage932 ? extraByte932(text[i]) : 0;
        if (!isSurrogate(text[i]) && extra == 0) {
            ++i;
            continue;
        }
        encode(CP_ACP, WC_NO_BEST_FIT_CHARS, "?", text.substr(runStart, i - runStart), out);
        if (extra != 0) {
            out += static_cast<char>(extra);
            ++i;
        } else {
            out += '?';
            i += (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
                     ? 2
                     : 1;
        }
        runStart = i;
    }
    encode(CP_ACP, WC_NO_BEST_FIT_CHARS, "?", text.substr(runStart), out);
}

// WideCharToMultiByte keeps no state between calls: nothing to prepare.
struct AnsiEncoder::State {};

AnsiEncoder::AnsiEncoder() = default;

AnsiEncoder::~AnsiEncoder() = default;

bool AnsiEncoder::keepsAscii() const {
    // Asked once: the code page does not change while the program runs.
    static const bool keeps = [] {
        std::u16string ascii;
        std::string expected;
        for (char16_t c = 1; c < 0x80; ++c) {
            ascii += c;
            expected += static_cast<char>(c);
        }
        std::string bytes;
        encodeAnsi(ascii, bytes);
        return bytes == expected;
    }();
    return keeps;
}

void AnsiEncoder::encode(std::u16string_view text, std::string& out) {
    encodeAnsi(text, out);
}

}  // namespace jwwgaibu::platform
