// Hostile exchange files: huge lines, huge field counts, millions of lines, every byte and
// code unit, broken encodings, numbers at and beyond every limit. Each is read as the host's
// file; the exchange data must then hold the defined result, and (for the smaller ones) the
// re-emitted answer must be saved with clean framing. Time and memory must grow linearly
// with the input.

#include <gtest/gtest.h>

#include <algorithm>   // std::min, std::all_of
#include <atomic>      // the heap counters
#include <cmath>       // std::signbit
#include <cstddef>     // std::max_align_t
#include <cstdlib>     // std::malloc, std::free behind the counted operator new
#include <ctime>       // std::clock for the linearity check
#include <functional>  // the table's generators and checks
#include <new>         // std::bad_alloc
#include <string>
#include <vector>

#include "../../fuzz/checks/exchange_round_trip.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "test_util.h"

// Heap use of the whole test program: every operator new is counted with its size (kept in
// a header before the block), so a test can ask for the most bytes live at once.
namespace heapcount {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> highest{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t startPeak() {
    highest = live.load();
    return live.load();
}
std::size_t peak() {
    return highest.load();
}
}  // namespace heapcount

void* operator new(std::size_t size) {
    void* block = std::malloc(size + heapcount::kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = heapcount::live += size;
    std::size_t high = heapcount::highest.load();
    while (now > high && !heapcount::highest.compare_exchange_weak(high, now)) {
    }
    return static_cast<char*>(block) + heapcount::kHeader;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - heapcount::kHeader;
    heapcount::live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}

namespace {

// Inputs are smaller under the sanitizers and Wine, which are several times slower and
// hungrier; the shapes stay the same.
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
constexpr std::size_t kHugeLine = 16u << 20;
constexpr int kManyLines = 200'000;
constexpr std::size_t kSmallInput = 2500;  // the smaller of the two sizes compared
#else
constexpr std::size_t kHugeLine = 100u << 20;
constexpr int kManyLines = 1'000'000;
constexpr std::size_t kSmallInput = 5000;
#endif
constexpr int kManyFields = 1'000'000;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out.append(piece);
    return out;
}

// UTF-16 little-endian bytes with the mark in front.
std::string utf16le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

struct HostileCase {
    const char* name;
    std::function<std::string()> bytes;
    std::function<void(const TJGdata&)> check;
    bool roundTrip = true;  // also re-emit and save, checking the saved framing
};

TJGdata readAsExchangeFile(const std::string& bytes) {
    testutil::TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", bytes);
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
    return d;
}

std::u16string u16OfBytes(std::string_view bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases = {
        {"a huge line that is a file name", [] { return "file=" + std::string(kHugeLine, 'x'); },
         [](const TJGdata& d) {
             EXPECT_EQ(d.ZumenFile.size(), kHugeLine);
             EXPECT_EQ(d.ZumenFile.find_first_not_of(u'x'), std::u16string::npos);
             EXPECT_EQ(d.EntN, 0);
         },
         false},
        {"a huge line of blanks between four numbers",
         [] { return "1" + std::string(kHugeLine, ' ') + "2\t3 4"; },
         [](const TJGdata& d) {
             ASSERT_EQ(d.EntLineN, 1);
             EXPECT_EQ(d.EntLine[0].x1, 1);
             EXPECT_EQ(d.EntLine[0].y2, 4);
         },
         false},
        {"a million fields after hrgb fill the 356 colours and no more",
         [] { return "hrgb" + repeat(" 7", kManyFields); },
         [](const TJGdata& d) {
             EXPECT_EQ(d.RGB[0], 0);
             EXPECT_TRUE(std::all_of(d.RGB.begin() + 1, d.RGB.end(), [](int v) { return v == 7; }));
         }},
        {"a million numbers on one line are no line", [] { return repeat("1 ", kManyFields); },
         [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
        {"a million lines of pl, then a line of the last curve",
         [] { return repeat("pl\r\n", kManyLines) + "0 0 1 1\r\n"; },
         [](const TJGdata& d) {
             EXPECT_EQ(d.w_CrvNo, kManyLines);
             ASSERT_EQ(d.EntLineN, 1);
             EXPECT_EQ(d.EntLine[0].CrvNo, kManyLines);
         }},
        {"msg repeated a million times opens one dimension",
         [] {
             return repeat("msg\n", kManyLines) + "0 -500 9100 -500\ncs 4550 -450 1 0 \"9,100\n";
         },
         [](const TJGdata& d) {
             ASSERT_EQ(d.EntDimN, 1);
             EXPECT_EQ(d.EntDim[0].lin.x2, 9100);
             EXPECT_EQ(d.EntDim[0].txt.st, u"9,100");
             EXPECT_EQ(d.EntN, 1);
         }},
        {"every byte value in the ANSI code page",
         [] {
             std::string printable, all;
             for (int b = 0x20; b < 256; ++b) printable += static_cast<char>(b);
             for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
             return "file=" + printable + "\r\nch 0 0 1 0 \"" + all + "\r\n" + all;
         },
         [](const TJGdata& d) {
             // Printable ASCII is itself in the code page; the rest decodes to something or
             // U+FFFD, and no character below U+0020 reaches a field.
             std::u16string ascii;
             for (char16_t c = 0x20; c < 0x7F; ++c) ascii += c;
             EXPECT_EQ(d.ZumenFile.substr(0, ascii.size()), ascii);
             EXPECT_TRUE(std::all_of(d.ZumenFile.begin(), d.ZumenFile.end(),
                                     [](char16_t c) { return c >= 0x20; }));
             ASSERT_EQ(d.EntTextN, 1);
             EXPECT_EQ(d.EntText[0].st, u"") << "the string ends at the LF among the bytes";
             EXPECT_FALSE(d.MojiCode);
         }},
        {"every UTF-16 code unit",
         [] {
             std::u16string all;
             for (int c = 1; c < 0x10000; ++c) {
                 all += static_cast<char16_t>(c);
                 if (c % 64 == 0) all += u"\r\nch 0 0 1 0 \"";
             }
             return utf16le(all);
         },
         [](const TJGdata& d) { EXPECT_EQ(d.EntTextN, 0xFFFF / 64); }},
        {"UTF-8 mark with invalid sequences",
         [] {
             return std::string(
                 "\xEF\xBB\xBF"
                 "file=a\xC3(\xED\xA0\x80\xF4\x90\x80\x80\xC0\xAFz\xE3\x81");
         },
         [](const TJGdata& d) {
             // One U+FFFD for each maximal invalid part: C3, then ED A0 80 (an encoded
             // surrogate) byte by byte, F4 90 80 80 (beyond U+10FFFF) byte by byte, C0 AF
             // (overlong), and the cut E3 81 at the end as one.
             EXPECT_EQ(d.ZumenFile,
                       u"a\uFFFD(\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"
                       u"\uFFFD\uFFFDz\uFFFD");
             EXPECT_TRUE(d.MojiCode);
         }},
        {"UTF-16 of odd length", [] { return utf16le(u"file=ab") + "c"; },
         [](const TJGdata& d) { EXPECT_EQ(d.ZumenFile, u"ab\uFFFD"); }},
        {"UTF-16 big-endian of odd length, one byte after the mark",
         [] { return std::string("\xFE\xFF\x00", 3); },
         [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
        {"UTF-16 with lone surrogates",
         [] {
             const std::u16string text = u"file=\xD800x\xDC00\r\nch 0 0 1 0 \"\xDBFF";
             return utf16le(text);
         },
         [](const TJGdata& d) {
             EXPECT_EQ(d.ZumenFile, std::u16string(u"\xD800x\xDC00"));
             ASSERT_EQ(d.EntTextN, 1);
             EXPECT_EQ(d.EntText[0].st, std::u16string(u"\xDBFF"));
         }},
        {"real numbers beyond the range of a double and words that are no numbers",
         [] {
             return "hs 1e400 -1e400 1e-400 -0 nan NaN inf -Infinity 1e 0x10 1,5 . +"
                    " 1e999999999999999999999 4.94065645841247E-324 1.79769313486231E308 7\r\n";
         },
         [](const TJGdata& d) {
             // The sixteen scales are the first sixteen values; the 7 is one too many.
             const double expected[16] = {0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          4.94065645841247E-324,
                                          1.79769313486231E308};
             for (int k = 0; k < 16; ++k) {
                 SCOPED_TRACE(k);
                 EXPECT_EQ(d.LGrpScale[static_cast<std::size_t>(k)], expected[k]);
             }
         }},
        {"integers at and beyond 32 bits",
         [] {
             return "hcc 2147483647 2147483648 -2147483648 -2147483649 $FFFFFFFF $FFFFFFFFF "
                    "$000000001 0x80000000 -$80000000 99999999999999999999\r\n";
         },
         [](const TJGdata& d) {
             const int expected[11] = {0,  2147483647, 0, -2147483647 - 1, 0,
                                       -1, 0,          1, -2147483647 - 1, -2147483647 - 1,
                                       0};
             for (int k = 1; k <= 10; ++k) {
                 SCOPED_TRACE(k);
                 EXPECT_EQ(d.Mojisyu[static_cast<std::size_t>(k)].MjsC, expected[k]);
             }
         }},
        {"attributes far out of range, then entities that use them",
         [] {
             return "lg$FFFFFFFFF 99\r\nly$G 5\r\nlc$FFFFFFFF 2147483647\r\nlt-5\r\n"
                    "lw2147483647\r\ncn-1 1e400 -1 0 -9\r\ncc9\r\npn-2147483648\r\n"
                    "0 0 1e308 -1e308\r\nci 0 0 1e308\r\npt 1 1\r\n"
                    "sl 0 0 1 0 1 1 0 1 -1\r\nch 0 0 1 0 \"x\r\n";
         },
         [](const TJGdata& d) {
             EXPECT_EQ(d.w_LGrp, 0);
             EXPECT_EQ(d.w_Lay, 0);
             EXPECT_EQ(d.w_Col, -1);
             EXPECT_EQ(d.EntN, 5);
             ASSERT_EQ(d.EntLineN, 1);
             EXPECT_EQ(d.EntLine[0].y2, -1e308);
         }},
    };
    return cases;
}

}  // namespace

TEST(HostileInput, EachReadGivesTheDefinedResult) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.bytes();
        c.check(readAsExchangeFile(bytes));
        if (c.roundTrip) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            EXPECT_EQ(tovrek::fuzz::exchangeRoundTripFault(data, bytes.size()), "");
        }
    }
}

TEST(HostileInput, NumberTextsOfHostileLength) {
    // A numeral of a million digits, an exponent of a million digits: no failure, a value.
    const std::string ones(1'000'000, '1');
    EXPECT_EQ(TextToDbl(u16OfBytes("0." + ones)), 1.0 / 9.0);
    EXPECT_EQ(TextToDbl(u16OfBytes(ones)), 0.0) << "beyond the range of a double";
    EXPECT_EQ(TextToDbl(u16OfBytes("1e-" + ones)), 0.0);
    EXPECT_EQ(TextToDbl(u16OfBytes("0." + std::string(1'000'000, '0') + "1e1000000")), 0.1);
    EXPECT_EQ(TextToInt(u16OfBytes(std::string(1'000'000, '0') + "42")), 42);
    EXPECT_EQ(TextToInt(u16OfBytes("$" + std::string(1'000'000, '0') + "1F")), 31);
    EXPECT_FALSE(std::signbit(TextToDbl(u"-1e-400"))) << "too small is 0, without a sign";
}

// Processor seconds for the best of five reads of the file. Processor time, not the clock
// on the wall: other programs on a busy machine must not make a linear read look quadratic.
double bestReadTime(const std::string& bytes) {
    testutil::TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", bytes);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const std::clock_t start = std::clock();
        TJGdata d;
        d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
        d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

struct InputShape {
    const char* name;
    std::function<std::string(std::size_t)> make;  // an input of that many units
};

const std::vector<InputShape>& inputShapes() {
    static const std::vector<InputShape> shapes = {
        {"lines of polyline segments",
         [](std::size_t n) { return repeat("pl\r\n0 0 1 1\r\n1 1 2 0\r\n", n); }},
        {"one long line of fields", [](std::size_t n) { return repeat("12.5 ", n * 32); }},
        {"one long text string",
         [](std::size_t n) { return "ch 0 0 1 0 \"" + repeat("\x93\xfa\x96\x7b ", n * 32); }},
        {"open dimensions", [](std::size_t n) { return repeat("msg\r\n0 0 1 1\r\n", n * 4); }},
        {"texts", [](std::size_t n) { return repeat("ch 0 0 1 0 \"ABC\r\n", n); }},
    };
    return shapes;
}

TEST(HostileInput, TimeGrowsLinearlyWithTheInput) {
    // Sixteen times the input must not take anything like 256 times as long (quadratic);
    // the bound of 64 times leaves room for noisy machines, and a floor of 20 ms for inputs
    // too small to measure.
    for (const InputShape& shape : inputShapes()) {
        SCOPED_TRACE(shape.name);
        const double small = bestReadTime(shape.make(kSmallInput));
        const double large = bestReadTime(shape.make(kSmallInput * 16));
        EXPECT_LT(large, 64 * small + 0.02) << small << " s, then " << large << " s";
    }
}

// The most memory held at once while the file is read and re-emitted, counted by the
// replaced operator new below (exact, unlike timings).
std::size_t peakHeapOfRead(const std::string& bytes) {
    testutil::TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", bytes);
    const std::size_t before = heapcount::startPeak();
    {
        TJGdata d;
        d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
        d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    return heapcount::peak() - before;
}

TEST(HostileInput, MemoryGrowsLinearlyWithTheInput) {
    // Sixteen times the input may hold at most about sixteen times the memory (plus the
    // tables' first chunks, which any input allocates).
    for (const InputShape& shape : inputShapes()) {
        SCOPED_TRACE(shape.name);
        const std::string smallInput = shape.make(kSmallInput);
        const std::size_t small = peakHeapOfRead(smallInput);
        const std::size_t large = peakHeapOfRead(shape.make(kSmallInput * 16));
        EXPECT_LT(large, 20 * small + (1u << 20)) << small << " bytes, then " << large;
        EXPECT_LT(small, 64 * smallInput.size() + (1u << 20))
            << "for " << smallInput.size() << " bytes of input";
    }
}
