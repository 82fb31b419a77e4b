// The count behind reserveForReading: the records of each kind a file's lines will most
// likely store, told from the first word and the number of words, as the reader's rules
// tell them. A count that is off only costs a growth step or some unused capacity.

#include "reading_capacity.h"

#include <array>
#include <bit>       // std::countr_zero, std::popcount
#include <cstddef>   // std::size_t
#include <cstdint>   // std::uint64_t masks of a short line
#include <iterator>  // std::size
#include <new>       // std::bad_alloc

#if defined(__SSE2__)
#include <emmintrin.h>  // sixteen bytes compared at once
#endif

#include "entity_kinds.h"  // forEachKind, the text keywords

namespace jwwgaibu {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Words of a line, up to 9 (no rule asks for more).
int wordsByBytes(std::string_view line) {
    int words = 0;
    bool inWord = false;
    for (const char c : line) {
        if (isBlank(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (++words == 9) break;
        }
    }
    return words;
}

// The same; a line of at most 64 bytes whose bytes can be read up to readableEnd in
// sixteen-byte steps is counted from a mask of its blanks, the words being the runs of
// bytes that are no blank, without a step per byte.
int wordsIn(std::string_view line, const char* readableEnd) {
#if defined(__SSE2__)
    const std::size_t n = line.size();
    if (n <= 64 && static_cast<std::size_t>(readableEnd - line.data()) >= (n + 15) / 16 * 16) {
        std::uint64_t blanks = 0;
        for (std::size_t at = 0; at < n; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
            blanks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(blank))} << at;
        }
        const std::uint64_t inLine = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        const std::uint64_t word = ~blanks & inLine;
        const int words = std::popcount(word & ~(word << 1));
        return words < 9 ? words : 9;
    }
#endif
    (void)readableEnd;
    return wordsByBytes(line);
}

// "ch" ... "c2": the second characters of the text keywords, in kind order.
constexpr std::string_view kTextSeconds = "hvsropktz2";
static_assert(std::size(kTextKeywords) == kTextSeconds.size());

bool isTextKeyword(std::string_view word) {
    return word.size() == 2 && word[0] == 'c' && kTextSeconds.find(word[1]) != word.npos;
}

// The kind a line stores, or 0; inDimension follows "msg" up to the record that ends it.
// The bytes up to readableEnd, beyond the line's own, may be read.
int kindOfLine(std::string_view line, bool& inDimension, const char* readableEnd) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    if (start == line.size()) return 0;
    const char first = line[start];
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        // Taken for a line without counting its words: nearly every such line is one, and
        // the words of every line would cost more than the count saves.
        return inDimension ? 0
                           : tovrek::JwwKind::Line;  // a dimension's line is stored with its text
    }
    line.remove_prefix(start);
    std::size_t end = 1;
    while (end < line.size() && end < 4 && !isBlank(line[end])) ++end;
    const std::string_view word = line.substr(0, end);  // keywords are at most 3 long
    if (end < line.size() && !isBlank(line[end])) return 0;
    if (word == "msg") {
        inDimension = true;
        return 0;
    }
    if (word == "#" || word == "pl") {
        inDimension = false;
        return 0;
    }
    int kind = 0;
    if (word == "ci") {
        const int words = wordsIn(line, readableEnd);
        kind = words == 4 ? tovrek::JwwKind::Circle : words >= 8 ? tovrek::JwwKind::Arc : 0;
    } else if (isTextKeyword(word)) {
        kind = inDimension && word == "cs" ? tovrek::JwwKind::Dimension : tovrek::JwwKind::Text;
    } else if (word == "pt") {
        const int words = wordsIn(line, readableEnd);
        kind = words == 3   ? tovrek::JwwKind::Point
               : words == 4 ? tovrek::JwwKind::Line
               : words >= 6 ? tovrek::JwwKind::Marker
                            : 0;
    } else if (word == "sl") {
        const int words = wordsIn(line, readableEnd);
        // Of four words, no solid's rule takes it and the line rule does, as for "pt".
        kind = words == 4   ? tovrek::JwwKind::Line
               : words == 5 ? tovrek::JwwKind::LinearSolid
               : words == 7 ? tovrek::JwwKind::TriangleSolid
               : words >= 9 ? tovrek::JwwKind::QuadrangleSolid
                            : 0;
    } else if (word == "BL") {
        kind = tovrek::JwwKind::Block;
    } else if (word == "sc") {
        kind = tovrek::JwwKind::CircleSolid;
    } else if (word == "se") {
        kind = tovrek::JwwKind::CircumferenceSolid;
    } else if (word == "so") {
        kind = tovrek::JwwKind::RingSolid1;
    } else if (word == "sg") {
        kind = tovrek::JwwKind::RingSolid2;
    }
    if (kind != 0) inDimension = false;  // a stored entity ends the open dimension
    return kind;
}

// Calls f(position) for every LF of bytes, in order: sixteen bytes compared at once and the
// LFs found taken from the bits of the result, instead of a search started for every line.
template <class F>
void forEachLineFeed(std::string_view bytes, F&& f) {
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lfs = _mm_set1_epi8('\n');
    for (; n - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)));
        for (; lf != 0; lf &= lf - 1) f(at + static_cast<std::size_t>(std::countr_zero(lf)));
    }
#endif
    for (; at < n; ++at)
        if (data[at] == '\n') f(at);
}

}  // namespace

RecordCounts countRecordsAhead(std::string_view bytes) {
    RecordCounts counts{};
    bool inDimension = false;
    std::size_t start = 0;
    const auto count = [&](std::size_t end) {
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++counts[static_cast<std::size_t>(
            kindOfLine(line, inDimension, bytes.data() + bytes.size()))];
        start = end + 1;
    };
    forEachLineFeed(bytes, count);
    if (start < bytes.size()) count(bytes.size());  // the last line, without an LF
    return counts;
}

namespace {

constexpr std::size_t kMostRoomPerByte = 8;

// Capacity for count more elements after the ones counted now, in whole steps of the
// growth rule so that growTable never needs more.
template <class T>
void reserveMore(std::vector<T>& table, int count, std::size_t more) {
    if (more == 0) return;
    const std::size_t held = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t wanted = (held + more + 999) / 1000 * 1000;
    if (wanted > table.capacity() && wanted <= table.max_size()) table.reserve(wanted);
}

}  // namespace

void reserveForReading(TJGdata& d, std::string_view bytes) {
    const RecordCounts counts = countRecordsAhead(bytes);
    std::size_t entities = 0;
    std::size_t room = 0;
    forEachKind([&](auto kind) {
        const std::size_t more = counts[static_cast<std::size_t>(kind.code)];
        entities += more;
        room += more * sizeof(typename decltype(kind)::Record);
    });
    room += entities * sizeof(TJwwEntNo);
    // A file's records fill at most about seven times its size in the tables (10^6 circles
    // of "ci 0 0 1"); a count beyond that comes from lines that only look like records, and
    // the tables are left to grow as they are filled.
    if (room / kMostRoomPerByte > bytes.size()) return;
    try {
        forEachKind([&](auto kind) {
            reserveMore(kind.table(d), kind.count(d), counts[static_cast<std::size_t>(kind.code)]);
        });
        reserveMore(d.EntNo, d.EntN, entities);
    } catch (const std::bad_alloc&) {
        // The tables then grow as they are filled.
    }
}

}  // namespace jwwgaibu
