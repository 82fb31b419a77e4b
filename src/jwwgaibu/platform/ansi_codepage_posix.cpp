// The ANSI code page on POSIX systems: iconv with the encoding TOVREK_ANSI_CODEPAGE names
// (CP932 when unset, empty or unknown to iconv). Texts go through iconv in large pieces;
// only an error makes the loop step over one byte or one character and carry on.

#include <errno.h>  // EILSEQ, EINVAL, E2BIG
#include <iconv.h>  // iconv_open, iconv, iconv_close

#include <algorithm>  // std::max, std::min
#include <bit>        // std::endian: iconv's UTF-16 in the host's byte order
#include <cstdint>    // std::uint8_t verdicts
#include <cstdlib>    // std::getenv
#include <memory>     // std::unique_ptr for the converters opened on demand
#include <utility>    // std::exchange
#include <vector>     // the verdicts by code unit

#include "platform/ansi_codepage.h"

namespace jwwgaibu::platform {

namespace {

constexpr const char* kDefaultCodePage = "CP932";
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;
const auto kIconvFailed = static_cast<iconv_t>(reinterpret_cast<void*>(-1));
const auto kIconvError = static_cast<std::size_t>(-1);

// An open iconv descriptor, closed on scope exit.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    Converter(Converter&& other) noexcept : cd_(std::exchange(other.cd_, kIconvFailed)) {}
    Converter& operator=(Converter&&) = delete;

    bool ok() const { return cd_ != kIconvFailed; }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// The configured code page; an unknown name gives the default, so a typo in the setting
// still reads Japanese files rather than failing.
Converter openConverter(bool toAnsi) {
    const char* name = std::getenv("TOVREK_ANSI_CODEPAGE");
    if (name != nullptr && *name != '\0') {
        Converter named(toAnsi ? name : kNativeUtf16, toAnsi ? kNativeUtf16 : name);
        if (named.ok()) return named;
    }
    return Converter(toAnsi ? kDefaultCodePage : kNativeUtf16,
                     toAnsi ? kNativeUtf16 : kDefaultCodePage);
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Runs the whole input through cd, appending to out (which grows as needed). At an
// undecodable or unencodable spot, skip(offset) tells how many input bytes to step over and
// the replacement is appended in their place.
//
// The input goes to iconv in one piece while it converts cleanly. After an error the pieces
// are small and then double again: a restarted multi-step conversion costs glibc work in
// proportion to the piece, so a text with many errors would otherwise take quadratic time.
template <class OutChar, class Skip>
void convert(iconv_t cd, std::string_view input, std::basic_string<OutChar>& out,
             std::size_t reserveUnits, OutChar replacement, Skip skip) {
    constexpr std::size_t kSmallPiece = 256;  // bytes of input, a multiple of 4
    std::size_t used = out.size();
    out.resize(used + reserveUnits + 16);
    const auto grow = [&](std::size_t units) {
        if (out.size() - used < units) out.resize(std::max(out.size() * 2, used + units));
    };
    char* in = const_cast<char*>(input.data());
    const char* const end = input.data() + input.size();
    const auto call = [&](std::size_t* inLeft) {
        char* o = reinterpret_cast<char*>(out.data() + used);
        std::size_t oLeft = (out.size() - used) * sizeof(OutChar);
        // No input flushes the converter's shift state (stateful code pages).
        const std::size_t r = inLeft != nullptr ? iconv(cd, &in, inLeft, &o, &oLeft)
                                                : iconv(cd, nullptr, nullptr, &o, &oLeft);
        const int error = r == kIconvError ? errno : 0;
        used = static_cast<std::size_t>(o - reinterpret_cast<char*>(out.data())) / sizeof(OutChar);
        return error;
    };
    std::size_t piece = input.size();
    while (in < end) {
        const auto available = static_cast<std::size_t>(end - in);
        std::size_t inLeft = std::min(piece, available);
        const bool cut = inLeft < available;
        const int error = call(&inLeft);
        if (error == 0) {
            if (piece < input.size()) piece *= 2;
        } else if (error == E2BIG) {
            grow(out.size() - used + 16);
        } else if (error == EINVAL && cut) {
            if (piece < input.size())
                piece *= 2;  // the piece ended inside a character: take more of the input
        } else if (error == EILSEQ || error == EINVAL) {
            const std::size_t offset = static_cast<std::size_t>(in - input.data());
            const std::size_t bytes = std::min(skip(offset), static_cast<std::size_t>(end - in));
            grow(1);
            out[used++] = replacement;
            in += bytes;
            piece = kSmallPiece;
        } else {
            break;  // iconv failed otherwise: keep what was converted
        }
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        grow(16);
        if (call(nullptr) != E2BIG) break;
    }
    out.resize(used);
}

}  // namespace

std::u16string decodeAnsi(std::string_view bytes) {
    std::u16string out;
    const Converter cd = openConverter(false);
    if (!cd.ok()) {
        // No converter at all: ASCII is the only safe reading.
        out.reserve(bytes.size());
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            out += u < 0x80 ? static_cast<char16_t>(u) : kReplacement;
        }
        return out;
    }
    // One code unit per byte is enough for every multi-byte code page; an undecodable or
    // truncated sequence costs one byte and one replacement, then decoding goes on.
    convert(cd.get(), bytes, out, bytes.size(), kReplacement,
            [](std::size_t) { return std::size_t{1}; });
    return out;
}

namespace {

// Tells whether a character comes back unchanged from the code page. glibc's CP932 maps a
// few characters one way only (U+00A5 to "\", U+203E to "~", U+2212 to the full-width
// minus, ...): written so, they would read back as other characters, and a "\" or "~" could
// change a path or a command. They count as missing from the code page, as on Windows.
class RoundTripCheck {
public:
    bool keeps(char16_t c) {
        if (verdicts_.empty()) {
            verdicts_.assign(0x10000, kUnknown);
            forth_ = std::make_unique<Converter>(openConverter(true));
            back_ = std::make_unique<Converter>(openConverter(false));
        }
        std::uint8_t& verdict = verdicts_[c];
        if (verdict == kUnknown) verdict = roundTrips(c) ? kKept : kChanged;
        return verdict == kKept;
    }

private:
    static constexpr std::uint8_t kUnknown = 0, kKept = 1, kChanged = 2;

    bool roundTrips(char16_t c) {
        if (!forth_->ok() || !back_->ok()) return true;  // leave it to the conversion
        char bytes[32];
        char16_t units[8];
        const std::size_t byteCount =
            run(forth_->get(), reinterpret_cast<const char*>(&c), sizeof c, bytes, sizeof bytes);
        if (byteCount == kIconvError || byteCount == 0) return false;
        const std::size_t unitBytes =
            run(back_->get(), bytes, byteCount, reinterpret_cast<char*>(units), sizeof units);
        return unitBytes == sizeof(char16_t) && units[0] == c;
    }

    // Converts one small input completely, shift state included; the bytes written, or
    // kIconvError.
    static std::size_t run(iconv_t cd, const char* input, std::size_t size, char* output,
                           std::size_t room) {
        char* in = const_cast<char*>(input);
        char* o = output;
        std::size_t oLeft = room;
        const bool ok = iconv(cd, &in, &size, &o, &oLeft) != kIconvError &&
                        iconv(cd, nullptr, nullptr, &o, &oLeft) != kIconvError;
        if (!ok) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return ok ? static_cast<std::size_t>(o - output) : kIconvError;
    }

    std::vector<std::uint8_t> verdicts_;  // by code unit, filled as characters turn up
    std::unique_ptr<Converter> forth_;
    std::unique_ptr<Converter> back_;
};

}  // namespace

void encodeAnsi(std::u16string_view text, std::string& out) {
    const Converter cd = openConverter(true);
    if (!cd.ok()) {
        out.reserve(out.size() + text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
                ++i;
            }
            out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
        }
        return;
    }
    // A character the code page lacks, or a lone surrogate, becomes one "?"; a surrogate pair
    // is one character. Two bytes per code unit is the most a double-byte code page needs.
    const auto encodePart = [&](std::u16string_view part) {
        const auto characterBytes = [part](std::size_t offset) {
            const std::size_t i = offset / sizeof(char16_t);
            const bool pair =
                i + 1 < part.size() && isHighSurrogate(part[i]) && isLowSurrogate(part[i + 1]);
            return (pair ? 2 : 1) * sizeof(char16_t);
        };
        const std::string_view bytes(reinterpret_cast<const char*>(part.data()),
                                     part.size() * sizeof(char16_t));
        convert(cd.get(), bytes, out, part.size() * 2, '?', characterBytes);
    };
    RoundTripCheck check;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80 || isHighSurrogate(c) || isLowSurrogate(c) || check.keeps(c)) continue;
        encodePart(text.substr(start, i - start));
        out += '?';
        start = i + 1;
    }
    encodePart(text.substr(start));
}

}  // namespace jwwgaibu::platform
