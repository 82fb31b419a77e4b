// The ANSI code page on POSIX systems: iconv with the encoding TOVREK_ANSI_CODEPAGE names
// (CP932 when unset, empty or unknown to iconv). Texts go through iconv in large pieces;
// only an error makes the loop step over one byte or one character and carry on.

#include <errno.h>  // EILSEQ, EINVAL, E2BIG
#include <iconv.h>  // iconv_open, iconv, iconv_close

#include <algorithm>  // std::max, std::min
#include <array>      // the double-byte table
#include <bit>        // std::endian: iconv's UTF-16 in the host's byte order
#include <cctype>     // std::toupper of code page names
#include <cstdint>    // std::uint8_t verdicts
#include <cstdlib>    // std::getenv
#include <cstring>    // std::memcpy for the ASCII runs
#include <iterator>   // std::size
#include <memory>     // std::unique_ptr for the converters opened on demand
#include <string>     // code page names
#include <utility>    // std::exchange
#include <vector>     // the verdicts by code unit

#include "platform/ansi_codepage.h"
#include "platform/ansi_codepage_932.h"
#include "tovrek_unicode.h"  // the surrogate tests

namespace jwwgaibu::platform {

using tovrek::isHighSurrogate;
using tovrek::isLowSurrogate;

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

// Whether the configured code page is 932 (under any of glibc's names for it, or by default).
bool isCodePage932() {
    const char* name = std::getenv("TOVREK_ANSI_CODEPAGE");
    if (name == nullptr || *name == '\0') return true;
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CP932" || upper == "WINDOWS-31J" || upper == "MS932") return true;
    return !Converter(kNativeUtf16, name).ok();  // an unknown name stands for the default
}

// What a byte that the converter cannot decode stands for: in code page 932 one of the bytes
// Windows gives a character of its own, else U+FFFD.
char16_t undecodableByte(unsigned char byte, bool codePage932) {
    const char16_t extra = codePage932 ? extraCharacter932(byte) : 0;
    return extra != 0 ? extra : kReplacement;
}

// Runs the whole input through cd, appending to out (which grows as needed). At an
// undecodable or unencodable spot, skip(offset) tells how many input bytes to step over and
// replacement(offset) is appended in their place.
//
// The input goes to iconv in one piece while it converts cleanly. After an error the pieces
// are small and then double again: a restarted multi-step conversion costs glibc work in
// proportion to the piece, so a text with many errors would otherwise take quadratic time.
template <class OutChar, class Skip, class Replacement>
void convert(iconv_t cd, std::string_view input, std::basic_string<OutChar>& out,
             std::size_t reserveUnits, Replacement replacement, Skip skip) {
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
            out[used++] = replacement(offset);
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

// Every Windows ANSI code page has characters of one or two bytes. For such a code page a
// table of what iconv makes of every single byte and every lead-trail pair decodes large
// texts several times faster than iconv's own loop, with exactly its results: a byte or pair
// iconv rejects becomes U+FFFD and decoding goes on at the next byte. Building the table
// asks iconv some ten thousand tiny questions, so small texts go to iconv directly.
class DoubleByteTable {
public:
    static constexpr std::size_t kWorthBuilding = 256 * 1024;  // bytes of input

    // The table, or nothing when the code page has longer sequences or characters that are
    // not one UTF-16 code unit (then iconv decodes everything).
    static std::unique_ptr<DoubleByteTable> build(iconv_t cd) {
        auto table = std::make_unique<DoubleByteTable>();
        std::vector<unsigned char> leads;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            char16_t unit = 0;
            switch (ask(cd, &byte, 1, unit)) {
                case Answer::One:
                    table->single_[b] = unit;
                    break;
                case Answer::Invalid:
                    table->single_[b] = kReplacement;
                    break;
                case Answer::Incomplete:
                    table->leadIndex_[b] = static_cast<std::uint8_t>(leads.size() + 1);
                    leads.push_back(static_cast<unsigned char>(b));
                    break;
                case Answer::Unsupported:
                    return nullptr;
            }
        }
        table->asciiIsAscii_ = true;
        for (int b = 0; b < 0x80; ++b)
            if (table->leadIndex_[b] != 0 || table->single_[b] != b) table->asciiIsAscii_ = false;
        table->pairs_.assign(leads.size() * 256, kNoPair);
        for (std::size_t l = 0; l < leads.size(); ++l) {
            for (int t = 0; t < 256; ++t) {
                const char pair[2] = {static_cast<char>(leads[l]), static_cast<char>(t)};
                char16_t unit = 0;
                switch (ask(cd, pair, 2, unit)) {
                    case Answer::One:
                        table->pairs_[l * 256 + static_cast<std::size_t>(t)] = unit;
                        break;
                    case Answer::Invalid:
                        break;
                    case Answer::Incomplete:
                    case Answer::Unsupported:
                        return nullptr;
                }
            }
        }
        return table;
    }

    void decode(std::string_view bytes, std::u16string& out) const {
        out.resize(bytes.size());  // never more units than bytes
        char16_t* o = out.data();
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t n = bytes.size();
        for (std::size_t i = 0; i < n;) {
            // Runs of ASCII, most of an exchange file, eight bytes at a time.
            if (asciiIsAscii_) {
                while (i + 8 <= n) {
                    std::uint64_t word;
                    std::memcpy(&word, in + i, sizeof word);
                    if (word & 0x8080808080808080u) break;
                    for (int k = 0; k < 8; ++k) o[k] = in[i + static_cast<std::size_t>(k)];
                    o += 8;
                    i += 8;
                }
                if (i == n) break;
            }
            const unsigned char b = in[i];
            const std::uint8_t lead = leadIndex_[b];
            if (lead == 0) {
                *o++ = single_[b];
                ++i;
                continue;
            }
            const char16_t unit = i + 1 < n ? pairs_[(lead - 1u) * 256u + in[i + 1]] : kNoPair;
            if (unit != kNoPair) {
                *o++ = unit;
                i += 2;
            } else {
                *o++ = kReplacement;  // a lead byte without a valid trail: one byte skipped
                ++i;
            }
        }
        out.resize(static_cast<std::size_t>(o - out.data()));
    }

    bool asciiIsAscii() const { return asciiIsAscii_; }

    // Gives a byte that is no lead byte the character unit.
    void setSingle(unsigned char byte, char16_t unit) {
        if (leadIndex_[byte] == 0) single_[byte] = unit;
    }

    // Whether LF is always the character LF, never half of another: then a text may be cut
    // after any LF byte.
    bool lineFeedStandsAlone() const {
        if (leadIndex_['\n'] != 0 || single_['\n'] != u'\n') return false;
        for (std::size_t k = '\n'; k < pairs_.size(); k += 256)
            if (pairs_[k] != kNoPair) return false;
        return true;
    }

private:
    // U+FFFF is a noncharacter no code page maps to; it marks a rejected pair.
    static constexpr char16_t kNoPair = 0xFFFF;
    enum class Answer { One, Invalid, Incomplete, Unsupported };

    // What iconv makes of exactly these bytes, from its initial state.
    static Answer ask(iconv_t cd, const char* bytes, std::size_t size, char16_t& unit) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = size;
        char16_t units[4];
        char* o = reinterpret_cast<char*>(units);
        std::size_t oLeft = sizeof units;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int error = r == kIconvError ? errno : 0;
        const std::size_t produced = (sizeof units - oLeft) / sizeof(char16_t);
        const std::size_t consumed = size - inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (error == 0 && produced == 1 && consumed == size && units[0] != kNoPair &&
            !isHighSurrogate(units[0]) && !isLowSurrogate(units[0])) {
            unit = units[0];
            return Answer::One;
        }
        if (error == EILSEQ && consumed == 0 && produced == 0) return Answer::Invalid;
        if (error == EINVAL && consumed == 0 && produced == 0 && size == 1)
            return Answer::Incomplete;
        return Answer::Unsupported;
    }

    std::array<char16_t, 256> single_{};
    std::array<std::uint8_t, 256> leadIndex_{};  // 0: no lead byte; else index + 1
    std::vector<char16_t> pairs_;                // 256 trail bytes per lead byte
    bool asciiIsAscii_ = false;                  // bytes below 0x80 are those characters
};

}  // namespace

namespace {

// A code page without a converter at all: ASCII is the only safe reading.
void decodeAscii(std::string_view bytes, std::u16string& out) {
    out.reserve(out.size() + bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += u < 0x80 ? static_cast<char16_t>(u) : kReplacement;
    }
}

// One code unit per byte is enough for every multi-byte code page; an undecodable or
// truncated sequence costs one byte and one replacement, then decoding goes on.
void decodeWithIconv(iconv_t cd, std::string_view bytes, std::u16string& out, bool codePage932) {
    const auto replacement = [&](std::size_t offset) {
        return undecodableByte(static_cast<unsigned char>(bytes[offset]), codePage932);
    };
    convert(cd, bytes, out, bytes.size(), replacement, [](std::size_t) { return std::size_t{1}; });
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state for the next text
}

}  // namespace

struct AnsiDecoder::State {
    Converter cd = openConverter(false);
    bool codePage932 = isCodePage932();
    std::unique_ptr<DoubleByteTable> table;
};

AnsiDecoder::AnsiDecoder(std::size_t expectedBytes) : state_(std::make_unique<State>()) {
    if (state_->cd.ok() && expectedBytes >= DoubleByteTable::kWorthBuilding) {
        state_->table = DoubleByteTable::build(state_->cd.get());
        if (state_->table && state_->codePage932) {
            for (const ExtraCharacter932& extra : kExtraCharacters932)
                state_->table->setSingle(extra.byte, extra.unit);
        }
    }
}

AnsiDecoder::~AnsiDecoder() = default;

bool AnsiDecoder::cutsAtLineFeed() const {
    return state_->table != nullptr && state_->table->lineFeedStandsAlone();
}

bool AnsiDecoder::keepsAscii() const {
    return cutsAtLineFeed() && state_->table->asciiIsAscii();
}

void AnsiDecoder::decode(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (!state_->cd.ok()) {
        decodeAscii(bytes, out);
    } else if (state_->table) {
        state_->table->decode(bytes, out);
    } else {
        decodeWithIconv(state_->cd.get(), bytes, out, state_->codePage932);
    }
}

std::u16string decodeAnsi(std::string_view bytes) {
    AnsiDecoder decoder(bytes.size());
    std::u16string out;
    decoder.decode(bytes, out);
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

// Runs of ASCII at least this long are written without the converter; shorter ones between
// other characters go with them, as one call to the converter costs more than their bytes.
constexpr std::size_t kOwnAsciiRun = 32;

// Whether the code page writes every ASCII character as the byte of its code from its initial
// state, as CP932 and the other ANSI code pages do (UTF-7 or an EBCDIC page would not).
bool writesAsciiAsItself(iconv_t cd) {
    char16_t ascii[0x80];
    for (char16_t c = 0; c < 0x80; ++c) ascii[c] = c;
    std::string bytes;
    convert(
        cd, std::string_view(reinterpret_cast<const char*>(ascii), sizeof ascii), bytes,
        2 * std::size(ascii), [](std::size_t) { return '?'; },
        [](std::size_t) { return sizeof(char16_t); });
    if (bytes.size() != std::size(ascii)) return false;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        if (static_cast<unsigned char>(bytes[k]) != k) return false;
    return true;
}

}  // namespace

struct AnsiEncoder::State {
    Converter cd = openConverter(true);
    RoundTripCheck check;
    bool codePage932 = isCodePage932();
    bool asciiAsItself = cd.ok() && writesAsciiAsItself(cd.get());
};

AnsiEncoder::AnsiEncoder() : state_(std::make_unique<State>()) {}

AnsiEncoder::~AnsiEncoder() = default;

bool AnsiEncoder::keepsAscii() const {
    return state_->asciiAsItself;
}

void AnsiEncoder::encode(std::u16string_view text, std::string& out) {
    const Converter& cd = state_->cd;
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
        convert(
            cd.get(), bytes, out, part.size() * 2, [](std::size_t) { return '?'; }, characterBytes);
    };
    RoundTripCheck& check = state_->check;
    const bool codePage932 = state_->codePage932;
    const bool asciiAsItself = state_->asciiAsItself;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            if (!asciiAsItself) continue;
            // A long run of ASCII, most of an exchange file, is its own bytes; the converter
            // is left in its initial state before it, where ASCII is itself.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] < 0x80) ++end;
            if (end - i >= kOwnAsciiRun) {
                if (i > start) encodePart(text.substr(start, i - start));
                const std::size_t used = out.size();
                out.resize(used + (end - i));
                for (std::size_t k = i; k < end; ++k)
                    out[used + k - i] = static_cast<char>(text[k]);
                start = end;
            }
            i = end - 1;
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c)) continue;
        const unsigned char extra = codePage932 ? extraByte932(c) : 0;
        if (extra == 0 && check.keeps(c)) continue;
        encodePart(text.substr(start, i - start));
        out += extra != 0 ? static_cast<char>(extra) : '?';
        start = i + 1;
    }
    if (start < text.size()) encodePart(text.substr(start));
}

void encodeAnsi(std::u16string_view text, std::string& out) {
    AnsiEncoder().encode(text, out);
}

}  // namespace jwwgaibu::platform
