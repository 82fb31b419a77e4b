// Splitting an exchange-file line into fields.
//
// The host separates fields with blanks and tabs. The first double quote or equals sign ends
// the splitting: everything after it, blanks included, belongs to the field that was being
// read, so a text after a double quote and a value after "file=" arrive whole.

#include "line_fields.h"

#include <bit>      // std::countr_zero, std::endian
#include <cstdint>  // the eight-byte words of the byte scan
#include <cstring>  // std::memcpy

#if defined(__SSE2__)
#include <emmintrin.h>  // the short lines' masks
#endif

#include "MyFunc.h"       // TextToDbl, TextToInt
#include "number_text.h"  // asciiToDbl, asciiToDblReadingAhead
#include "tovrek_read_report.h"

namespace jwwgaibu {

static_assert(kAsciiReadAhead >= kNumeralReadAhead);

namespace {

std::size_t zerosFrom(std::u16string_view text, std::size_t i) {
    while (i < text.size() && text[i] == u'0') ++i;
    return i;
}

// Whether text is a numeral of zero as TextToInt (integer) or TextToDbl reads it: blanks, a
// sign, then only zero digits (after "$", "x" or "0x" for an integer; around a decimal point
// and before an exponent for a real).
bool spellsZero(std::u16string_view text, bool integer) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (integer) {
        if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
            ++i;
        else if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] | 0x20) == u'x')
            i += 2;
        const std::size_t end = zerosFrom(text, i);
        return end > i && end == text.size();
    }
    std::size_t end = zerosFrom(text, i);
    std::size_t digits = end - i;
    if (end < text.size() && text[end] == u'.') {
        const std::size_t fraction = end + 1;
        end = zerosFrom(text, fraction);
        digits += end - fraction;
    }
    if (digits == 0) return false;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) ++e;
        end = e;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
        if (end == e) return false;
    }
    return end == text.size();
}

}  // namespace

double LineFields::dblOfAnyField(int k) const {
    double value = 0.0;
    if (!ascii_.empty() && k >= 0 && k < count()) {
        const std::size_t begin = bounds_[2 * static_cast<std::size_t>(k)];
        const std::string_view field =
            ascii_.substr(begin, bounds_[2 * static_cast<std::size_t>(k) + 1] - begin);
        // A field ends within the line, so the line's own bytes after it may be read too.
        const bool readable = tail_ == AsciiTail::ReadableAhead ||
                              ascii_.size() - (begin + field.size()) >= kNumeralReadAhead;
        value = readable ? asciiToDblReadingAhead(field) : asciiToDbl(field);
    } else {
        value = TextToDbl((*this)[k]);
    }
    if (value == 0 && report_) [[unlikely]]
        noteZero(k, (*this)[k], false);
    return value;
}

int LineFields::integer(int k) const {
    return integerIn(k, (*this)[k]);
}

int LineFields::integerIn(int k, std::u16string_view text) const {
    const int value = TextToInt(text);
    if (value == 0 && report_) [[unlikely]]
        noteZero(k, text, true);
    return value;
}

void LineFields::valuesDropped(int count) const {
    if (report_ && count > 0) report_->valuesDropped += count;
}

void LineFields::noteZero(int k, std::u16string_view text, bool integer) const {
    if (!spellsZero(text, integer)) report_->numbersNotRead.push_back({k, text});
}

namespace {

constexpr std::size_t kMaxBounds = 2 * static_cast<std::size_t>(kMaxLineFields);

// Characters that go into the current field as they stand: everything but the control
// characters and, while separators are active, the blank, the double quote and the equals
// sign. Characters outside printable ASCII (full-width and ideographic characters, the
// ideographic space, DEL and the C1 controls, both halves of a surrogate pair, lone
// surrogates) are never separators, so a pair always lands whole in one field. Half-width
// katakana (U+FF61..U+FF9F) are kept as ordinary text too, so that names and strings
// written with them survive.
constexpr bool goesIntoField(char16_t c, bool separating) {
    if (c < 0x20) return false;
    return !separating || (c != u' ' && c != u'"' && c != u'=');
}

// Whether the rest of a line holds anything but separators and control characters.
template <class Char>
bool lostAfter(std::basic_string_view<Char> rest) {
    for (const Char c : rest)
        if (static_cast<unsigned>(c) > ' ') return true;
    return false;
}

template <class Char>
bool hasControl(std::basic_string_view<Char> text) {
    bool any = false;
    for (const Char c : text) any |= static_cast<unsigned>(c) < 0x20;
    return any;
}

// Whether c goes into a field while separators are active (not a blank, a control, a
// double quote or an equals sign).
template <class Char>
constexpr bool isFieldCharacter(Char c) {
    return static_cast<unsigned>(c) > ' ' && c != '"' && c != '=';
}

// Where the field that begins at i ends: the first character from i on that is not a field
// character, or n.
std::size_t fieldEnd(const char16_t* p, std::size_t i, std::size_t n) {
    while (i < n && isFieldCharacter(p[i])) ++i;
    return i;
}

// The stop bytes of eight ASCII bytes: those up to the blank, double quotes and equals
// signs, flagged in their high bits. The lowest flagged byte is exact as long as the bytes
// below it are ASCII; bytes above it do not matter.
std::uint64_t stopBytes(std::uint64_t w) {
    constexpr std::uint64_t kEvery = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const auto zeroByte = [](std::uint64_t v) { return (v - kEvery) & ~v & kHigh; };
    return ((w - kEvery * 0x21) & ~w & kHigh) | zeroByte(w ^ (kEvery * '"')) |
           zeroByte(w ^ (kEvery * '='));
}

// The same on bytes, eight at a time where the line has them.
std::size_t fieldEnd(const char* p, std::size_t i, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, sizeof w);
            if (const std::uint64_t stop = stopBytes(w))
                return i + static_cast<std::size_t>(std::countr_zero(stop) / 8);
        }
    }
    while (i < n && isFieldCharacter(p[i])) ++i;
    return i;
}

// Bytes of a line that may be read past its end (AsciiTail::ReadableAhead): eight at a time
// up to the end as well, the last word cut at the line's end, with no loop over single bytes.
// The bytes past the end may be anything; only those below the first stop are looked at.
struct ReadableBytes {
    const char* p;
};

std::size_t fieldEnd(ReadableBytes bytes, std::size_t i, std::size_t n) {
    if constexpr (std::endian::native != std::endian::little) return fieldEnd(bytes.p, i, n);
    for (; i < n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.p + i, sizeof w);
        if (const std::uint64_t stop = stopBytes(w)) {
            const std::size_t end = i + static_cast<std::size_t>(std::countr_zero(stop) / 8);
            return end < n ? end : n;
        }
    }
    return n;
}

// The character at i of each kind of line.
char16_t at(const char16_t* p, std::size_t i) {
    return p[i];
}

char at(const char* p, std::size_t i) {
    return p[i];
}

char at(ReadableBytes bytes, std::size_t i) {
    return bytes.p[i];
}

// The fields as runs of the line itself, their bounds written from out on: false, with the
// bounds unfinished, when the splitting would drop a character inside a field (a control
// character, a double quote that does not open a field), which only the copying split
// handles. used is the number of bounds written.
template <class Char, class Line>
bool splitInPlace(std::basic_string_view<Char> line, Line p, std::size_t* out, std::size_t& used,
                  bool* cut) {
    const std::size_t n = line.size();
    std::size_t i = 0;
    std::size_t k = 0;
    while (true) {
        while (i < n && (at(p, i) == ' ' || at(p, i) == '\t')) ++i;
        if (i == n) {  // the last field, empty when the line ended in separators
            out[k++] = n;
            out[k++] = n;
            used = k;
            return true;
        }
        if (at(p, i) == '"') {  // the rest of the line is one string
            if (hasControl(line.substr(i + 1))) return false;
            out[k++] = i + 1;
            out[k++] = n;
            used = k;
            return true;
        }
        const std::size_t start = i;
        i = fieldEnd(p, i, n);
        if (i == n || at(p, i) == '=') {  // the last field; after an equals sign, the value too
            if (i < n && hasControl(line.substr(i + 1))) return false;
            out[k++] = start;
            out[k++] = n;
            used = k;
            return true;
        }
        if (at(p, i) != ' ' && at(p, i) != '\t') return false;  // a double quote or a control
        out[k++] = start;
        out[k++] = i;
        if (k == kMaxBounds) {  // full: the rest is ignored
            if (cut) *cut = lostAfter(line.substr(i + 1));
            used = k;
            return true;
        }
    }
}

// The general split: every kept character copied into text.
std::size_t splitCopying(std::u16string_view line, std::u16string& text, std::size_t* bounds,
                         bool* cut) {
    std::size_t k = 0;
    // Every character of the line at most is kept: write them straight into the buffer and
    // cut it to the length used at the end.
    text.resize(line.size());
    char16_t* const out = text.data();
    std::size_t used = 0;

    bool separating = true;  // blanks and tabs still separate fields
    std::size_t fieldStart = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char16_t c = line[at];
        if (goesIntoField(c, separating)) {
            out[used++] = c;
            continue;
        }
        if (!separating || (c < 0x20 && c != u'\t')) continue;  // controls are dropped
        if (c == u'"') {  // dropped; the rest of the line is one string
            separating = false;
        } else if (c == u'=') {  // kept; the rest of the line is the value
            out[used++] = c;
            separating = false;
        } else if (used > fieldStart) {  // a blank or a tab ends a non-empty field
            bounds[k++] = fieldStart;
            bounds[k++] = used;
            fieldStart = used;
            // The list is full: whatever follows on the line is ignored.
            if (k == kMaxBounds) {
                if (cut) *cut = lostAfter(line.substr(at + 1));
                break;
            }
        }
    }
    text.resize(used);
    if (k < kMaxBounds) {
        bounds[k++] = fieldStart;  // the last field, empty when the line ended in separators
        bounds[k++] = used;
    }
    return k;
}

#if defined(__SSE2__)
// The fields of an ASCII line of at most 64 bytes whose 16 following bytes may be read, as
// splitInPlace finds them, from bit masks of the whole line made sixteen bytes at a time:
// the fields are the runs of bits that are no blank or tab, so the work per line is a few
// comparisons and one step per field, whatever the fields' lengths. False, and nothing
// written, for a longer line and for one with a control character, a double quote or an
// equals sign, which the byte-by-byte rules take.
bool splitShortLine(std::string_view line, std::size_t* out, std::size_t& used) {
    constexpr std::size_t kShortLine = 64;
    static_assert(kAsciiReadAhead >= 16);
    const std::size_t n = line.size();
    if (n > kShortLine) return false;
    std::uint64_t separators = 0;
    std::uint64_t stops = 0;  // controls but the tab, double quotes and equals signs
    for (std::size_t at = 0; at < n; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
        const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), tab);
        // Bytes below 0x20 as signed bytes; the line's own are ASCII, so none is negative.
        const __m128i control = _mm_andnot_si128(tab, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        const __m128i stop =
            _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
        separators |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(blank)))
                      << at;
        stops |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stop))) << at;
    }
    const std::uint64_t inLine = n == kShortLine ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    if ((stops & inLine) != 0) return false;
    const std::uint64_t field = ~separators & inLine;
    std::uint64_t starts = field & ~(field << 1);
    std::uint64_t ends = field & ~(field >> 1);  // the last character of each field
    std::size_t k = 0;
    for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
        out[k++] = static_cast<std::size_t>(std::countr_zero(starts));
        out[k++] = static_cast<std::size_t>(std::countr_zero(ends)) + 1;
    }
    if (n == 0 || (separators >> (n - 1) & 1) != 0) {  // ended in separators: an empty field
        out[k++] = n;
        out[k++] = n;
    }
    used = k;
    return true;
}
#else
bool splitShortLine(std::string_view, std::size_t*, std::size_t&) {
    return false;
}
#endif

// Room for every bound a line can have, made once.
std::size_t* roomFor(std::vector<std::size_t>& bounds) {
    if (bounds.size() < kMaxBounds) bounds.resize(kMaxBounds);
    return bounds.data();
}

// The field count of used bounds: none for a line of one empty field.
int fieldCount(const std::size_t* bounds, std::size_t used) {
    if (used == 2 && bounds[0] == bounds[1]) return 0;
    return static_cast<int>(used / 2);
}

}  // namespace

LineFields splitLineFields(std::u16string_view line, std::u16string& text,
                           std::vector<std::size_t>& bounds, bool* cut) {
    if (cut) *cut = false;
    std::size_t* const out = roomFor(bounds);
    std::size_t used = 0;
    if (!splitInPlace(line, line.data(), out, used, cut))
        return splitLineFieldsByCopy(line, text, bounds, cut);
    return LineFields(line, out, fieldCount(out, used));
}

LineFields splitLineFields(std::u16string_view line, std::string_view ascii, std::u16string& text,
                           std::vector<std::size_t>& bounds, bool* cut, AsciiTail tail) {
    if (cut) *cut = false;
    std::size_t* const out = roomFor(bounds);
    std::size_t used = 0;
    bool inPlace = false;
    if (tail == AsciiTail::ReadableAhead) {
        inPlace = splitShortLine(ascii, out, used) ||
                  splitInPlace(ascii, ReadableBytes{ascii.data()}, out, used, cut);
    } else {
        inPlace = splitInPlace(ascii, ascii.data(), out, used, cut);
    }
    if (!inPlace) return splitLineFieldsByCopy(line, text, bounds, cut);
    return LineFields(line, out, fieldCount(out, used), ascii, nullptr, tail);
}

LineFields splitLineFieldsByCopy(std::u16string_view line, std::u16string& text,
                                 std::vector<std::size_t>& bounds, bool* cut) {
    if (cut) *cut = false;
    std::size_t* const out = roomFor(bounds);
    const std::size_t used = splitCopying(line, text, out, cut);
    return LineFields(text, out, fieldCount(out, used));
}

}  // namespace jwwgaibu
