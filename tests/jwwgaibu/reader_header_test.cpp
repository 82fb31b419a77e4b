// The exchange file reader: line splitting, header records, working attributes, curve and
// dimension markers, indicated points.

#include <gtest/gtest.h>

#include <algorithm>  // std::any_of
#include <bit>        // std::bit_cast of the values read
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../../fuzz/checks/reader_invariants.h"  // invariantFault
#include "JwwGaibu.h"
#include "line_fields.h"
#include "test_access.h"
#include "test_util.h"

using namespace std::literals;
using A = TJGdataTestAccess;

namespace {

void readLines(TJGdata& d, std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines) A::ReadTempLine(d, line);
}

std::vector<std::u16string> split(std::u16string_view line) {
    std::u16string text;
    std::vector<std::size_t> bounds;
    const jwwgaibu::LineFields fields = jwwgaibu::splitLineFields(line, text, bounds);
    std::vector<std::u16string> out;
    for (int k = 0; k < fields.count(); ++k) out.emplace_back(fields[k]);
    return out;
}

// The keyword followed by the numbers 1 2 3 ... count.
std::u16string numbered(std::u16string keyword, int count) {
    for (int k = 1; k <= count; ++k) {
        keyword += u' ';
        keyword += testutil::fromUtf8(std::to_string(k));
    }
    return keyword;
}

}  // namespace

// ---- Splitting ----------------------------------------------------------------------------

TEST(ReaderSplitting, LinesToFields) {
    const struct {
        std::u16string_view line;
        std::vector<std::u16string> fields;
    } cases[] = {
        {u"hk 30", {u"hk", u"30"}},
        {u"  hk   30 ", {u"hk", u"30", u""}},  // leading and repeated blanks make no fields
        {u"a\tb\t\tc", {u"a", u"b", u"c"}},
        {u"", {}},
        {u"   \t ", {}},
        {u"\"", {}},
        {u"\"abc", {u"abc"}},
        {u"ch 1 2 3 4 \"two  words \" \"x", {u"ch", u"1", u"2", u"3", u"4", u"two  words \" \"x"}},
        {u"ch 1 2 3 4 \"", {u"ch", u"1", u"2", u"3", u"4", u""}},
        {u"ch 1 \"a\tb", {u"ch", u"1", u"ab"}},  // a tab after the quote is dropped
        {u"file=C:\\My Drawings\\a.jww", {u"file=C:\\My Drawings\\a.jww"}},
        {u"= x \"y", {u"= x \"y"}},
        {u"a b=c d", {u"a", u"b=c d"}},
        {u"cn\"$\uFF2D\uFF33 \u660E\u671D", {u"cn$\uFF2D\uFF33 \u660E\u671D"}},
        {u"a\u0001b\u001Fc d"sv, {u"abc", u"d"}},
        {u"a\0b c"sv, {u"ab", u"c"}},
        {u"x\u007F\u0085 y", {u"x\u007F\u0085", u"y"}},  // DEL and C1 controls are ordinary
        // Full-width characters and the ideographic space stay in their field.
        {u"\u5168\u3000\u89D2 \uFF21", {u"\u5168\u3000\u89D2", u"\uFF21"}},
        // Half-width katakana are kept, before and after a double quote.
        {u"\uFF83\uFF7D\uFF84 \uFF71 \"\uFF76 \uFF85",
         {u"\uFF83\uFF7D\uFF84", u"\uFF71", u"\uFF76 \uFF85"}},
        {u"\uFF61\uFF9F", {u"\uFF61\uFF9F"}},
        // Surrogate pairs stay whole; lone surrogates are kept as they come.
        {u"\U0001F600 \U00020BB7x", {u"\U0001F600", u"\U00020BB7x"}},
        {u"a\xD800 \xDC00 b\xD800", {u"a\xD800", u"\xDC00", u"b\xD800"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.line), c.fields) << testutil::toUtf8(c.line);
    }
}

TEST(ReaderSplitting, KeepsTheFirst400Fields) {
    std::u16string line = numbered(u"f", 449) + u" \"tail";
    const auto fields = split(line);
    ASSERT_EQ(fields.size(), 400u);
    EXPECT_EQ(fields[399], u"399");

    // Exactly 400 fields with a trailing blank: no room for the empty 401st field.
    std::u16string full = u"f";
    for (int k = 1; k < 400; ++k) full += u" x";
    EXPECT_EQ(split(full + u" ").size(), 400u);
    EXPECT_EQ(split(full).size(), 400u);
}

TEST(ReaderSplitting, FieldsInPlaceAreTheCopiedFields) {
    // Random lines from the characters that steer the splitting, and a few others: the
    // fields as views into the line must be exactly the fields copied by the plain rule.
    // Every other line is up to 90 characters long without controls, double quotes and
    // equals signs, as the lines of numbers are, for the split of short lines by masks.
    static constexpr char16_t kAlphabet[] = {u' ',  u' ', u'\t', u'"',    u'=',   u'\x01',
                                             u'\r', u'a', u'1',  u'9',    u'0',   u'.',
                                             u'-',  u'e', u'+',  u'\x7F', 0x3000, 0xD800};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> plainLength(0, 90);
    const auto steers = [](char16_t c) { return c == u'"' || c == u'=' || c < 0x20; };
    std::u16string scratch, copy;
    std::vector<std::size_t> bounds, copyBounds;
    for (int round = 0; round < 200000; ++round) {
        const bool plain = round % 2 == 1;
        std::u16string line(static_cast<std::size_t>(plain ? plainLength(random) : length(random)),
                            u' ');
        for (char16_t& c : line) {
            do c = kAlphabet[pick(random)];
            while (plain && steers(c) && c != u'\t');
        }
        const auto slow = jwwgaibu::splitLineFieldsByCopy(line, copy, copyBounds);
        const auto fast = jwwgaibu::splitLineFields(line, scratch, bounds);
        ASSERT_EQ(fast.count(), slow.count()) << testutil::toUtf8(line);
        for (int k = 0; k < fast.count(); ++k)
            ASSERT_EQ(fast[k], slow[k]) << testutil::toUtf8(line) << " field " << k;
        // A line of ASCII alone, split and read as its bytes.
        if (std::any_of(line.begin(), line.end(), [](char16_t c) { return c >= 0x80; })) continue;
        const std::string bytes(line.begin(), line.end());
        const auto ascii = jwwgaibu::splitLineFields(line, bytes, scratch, bounds);
        ASSERT_EQ(ascii.count(), slow.count()) << bytes;
        for (int k = 0; k < ascii.count(); ++k) {
            ASSERT_EQ(ascii[k], slow[k]) << bytes << " field " << k;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(ascii.dbl(k)),
                      std::bit_cast<std::uint64_t>(slow.dbl(k)))
                << bytes << " field " << k;
        }
        // The same bytes followed by more that may be read, as on a line of a file: random
        // characters of the alphabet (a blank, a digit, a quote, bytes beyond ASCII), in an
        // allocation that ends right after them for the address sanitizer.
        std::vector<char> ahead(bytes.begin(), bytes.end());
        for (std::size_t k = 0; k < jwwgaibu::kAsciiReadAhead; ++k)
            ahead.push_back(random() % 4 == 0 ? '\xFF'
                                              : static_cast<char>(kAlphabet[pick(random)]));
        const auto read =
            jwwgaibu::splitLineFields(line, std::string_view(ahead.data(), bytes.size()), scratch,
                                      bounds, nullptr, jwwgaibu::AsciiTail::ReadableAhead);
        ASSERT_EQ(read.count(), slow.count()) << bytes;
        for (int k = 0; k < read.count(); ++k) {
            ASSERT_EQ(read[k], slow[k]) << bytes << " field " << k;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(read.dbl(k)),
                      std::bit_cast<std::uint64_t>(slow.dbl(k)))
                << bytes << " field " << k;
        }
    }
    // Lines with more fields than there is room for.
    const std::u16string many = numbered(u"f", 450);
    for (const std::u16string& line : {many, many + u" \"x", many + u"\x01"}) {
        const auto fast = jwwgaibu::splitLineFields(line, scratch, bounds);
        const auto slow = jwwgaibu::splitLineFieldsByCopy(line, copy, copyBounds);
        ASSERT_EQ(fast.count(), slow.count());
        for (int k = 0; k < fast.count(); ++k) ASSERT_EQ(fast[k], slow[k]);
    }
}

TEST(ReaderSplitting, EveryCodeUnitAloneAfterAName) {
    // "lgn" followed by one code unit: the group name shows what the splitting kept.
    TJGdata d;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        std::u16string line = u"lgn";
        line += c;
        A::ReadTempLine(d, line);
        std::u16string expected;
        if (c == u' ' || c == u'\t') {
            expected = u" ";  // a separator, then the empty last field
        } else if (c == u'"' || c < 0x20) {
            expected = u"";  // dropped
        } else {
            expected = std::u16string(1, c);
        }
        ASSERT_EQ(d.LGrpName[0], expected) << "U+" << std::hex << static_cast<int>(u);
    }
}

TEST(ReaderSplitting, LongLinesAndManyFields) {
    TJGdata d;
    // A name of 4 million characters arrives whole.
    std::u16string longName(4'000'000, u'\u540D');
    A::ReadTempLine(d, u"lgn" + longName);
    EXPECT_EQ(d.LGrpName[0], longName);

    // Twenty thousand separated words: the name keeps the first 400 fields only.
    std::u16string words = u"lyn";
    for (int k = 0; k < 20'000; ++k) words += u" w";
    A::ReadTempLine(d, words);
    EXPECT_EQ(d.LayName[0].size(), 399u * 2);

    // Ten million blanks with a keyword at the end, then an ordinary record.
    std::u16string blanks(10'000'000, u' ');
    A::ReadTempLine(d, blanks + u"hk 45");
    EXPECT_EQ(d.Jikukaku, 45.0);
    A::ReadTempLine(d, u"hk 30");
    EXPECT_EQ(d.Jikukaku, 30.0);
}

// ---- Header records -----------------------------------------------------------------------

TEST(ReaderHeader, DrawingContext) {
    TJGdata d;
    readLines(d, {u"file=C:\\My Drawings\\plan 1.jww", u"  hk   30 ", u"hzs 841 594",
                  u"hn -10 -20.5 300 400", u"bz"});
    EXPECT_EQ(d.ZumenFile, u"C:\\My Drawings\\plan 1.jww");
    EXPECT_EQ(d.Jikukaku, 30.0);
    EXPECT_EQ(d.ZumenXsize, 841.0);
    EXPECT_EQ(d.ZumenYsize, 594.0);
    EXPECT_EQ(d.AreaX1, -10.0);
    EXPECT_EQ(d.AreaY1, -20.5);
    EXPECT_EQ(d.AreaX2, 300.0);
    EXPECT_EQ(d.AreaY2, 400.0);
    EXPECT_TRUE(d.Zusun);
    EXPECT_EQ(d.EntN, 0);
}

TEST(ReaderHeader, RecordsWithTooFewFieldsChangeNothing) {
    TJGdata d;
    const TJGdata fresh;
    readLines(d, {u"hk", u"hzs 100", u"hn 1 2 3 4 extra ok"});
    EXPECT_EQ(d.Jikukaku, fresh.Jikukaku);
    EXPECT_EQ(d.ZumenXsize, fresh.ZumenXsize);
    EXPECT_EQ(d.AreaX2, 3.0);  // five or more fields: taken

    // "hn" with three numbers has exactly four fields: a line whose first coordinate is 0.
    TJGdata e;
    readLines(e, {u"hn 1 2 3"});
    EXPECT_EQ(e.AreaX1, 0.0);
    ASSERT_EQ(e.EntLineN, 1);
    EXPECT_EQ(e.EntLine[0].x1, 0.0);
    EXPECT_EQ(e.EntLine[0].y1, 1.0);
    EXPECT_EQ(e.EntLine[0].y2, 3.0);
}

TEST(ReaderHeader, KeywordsAreExactAndCaseSensitive) {
    TJGdata d;
    readLines(d, {u"HK 30", u"Hk 30", u"hkx 30", u"BZ", u"bzz", u"hzs2 1 2", u"xyz 1 2"});
    EXPECT_EQ(d.Jikukaku, 0.0);
    EXPECT_FALSE(d.Zusun);
    EXPECT_EQ(d.ZumenXsize, 1189.0);
    EXPECT_EQ(d.EntN, 0);
    readLines(d, {u"bz anything \"after"});
    EXPECT_TRUE(d.Zusun);
}

TEST(ReaderHeader, EarlierRulesWin) {
    TJGdata d;
    // "file=" anywhere in field 0 is taken by the first rule, before the name records; the
    // value is still taken from position 5.
    readLines(d, {u"lgnfile=x"});
    EXPECT_EQ(d.ZumenFile, u"le=x");
    EXPECT_TRUE(d.LGrpName[0].empty());
    // "lgn", "lyn" and "cn$" are tried before "lg", "ly" and "cn"; "hhp" is no "hp" record.
    readLines(d, {u"lgnA", u"lynB", u"cn$C", u"hhp3"});
    EXPECT_EQ(d.LGrpName[0], u"A");
    EXPECT_EQ(d.LayName[0], u"B");
    EXPECT_EQ(d.w_Font, u"C");
    EXPECT_EQ(d.w_Mjs, 1);
    EXPECT_EQ(d.w_IPNo, 3);
    EXPECT_EQ(A::flags(d), (A::Flags{true, true, true, true, true, true, true, true, true, true}));
}

TEST(ReaderHeader, FileNameValue) {
    const struct {
        std::u16string_view line;
        std::u16string_view name;
    } cases[] = {
        {u"file=", u""},
        {u"file=a  b \"c\".jww", u"a  b \"c\".jww"},
        {u"file=\u56F3\u9762\uFF71.jww", u"\u56F3\u9762\uFF71.jww"},
        // The value always starts at position 5, also behind a prefix.
        {u"\uFEFFfile=C:\\x.jww", u"=C:\\x.jww"},
    };
    for (const auto& c : cases) {
        TJGdata d;
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.ZumenFile, c.name) << testutil::toUtf8(c.line);
    }
}

TEST(ReaderHeader, LayerGroupScales) {
    TJGdata d;
    A::ReadTempLine(d, numbered(u"hs", 15));
    for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
    A::ReadTempLine(d, numbered(u"hs", 16));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(d.LGrpScale[k], k + 1.0);
}

TEST(ReaderHeader, TextTypes) {
    TJGdata d;
    readLines(d, {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
                  u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0", u"hcc 1 2 3 4 5 6 7 8 9 $A"});
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(d.Mojisyu[k].MjsW, k);
        EXPECT_EQ(d.Mojisyu[k].MjsH, k + 10.0);
        EXPECT_DOUBLE_EQ(d.Mojisyu[k].MjsD, k / 10.0);
        EXPECT_EQ(d.Mojisyu[k].MjsC, k);
    }
    readLines(d, {u"hcw 9 9 9 9 9 9 9 9 9", u"hcc"});  // nine values: too few
    EXPECT_EQ(d.Mojisyu[1].MjsW, 1.0);
    EXPECT_EQ(d.Mojisyu[1].MjsC, 1);
}

TEST(ReaderHeader, ColourValues) {
    TJGdata d;
    A::ReadTempLine(d, numbered(u"hrgb", 7));  // n = 8 < 9
    EXPECT_EQ(d.RGB[1], 0);
    A::ReadTempLine(d, numbered(u"hrgb", 8));
    EXPECT_EQ(d.RGB[8], 8);
    EXPECT_EQ(d.RGB[9], 0);

    // More values than RGB has entries: the first 356 are kept, the rest dropped.
    TJGdata e;
    A::ReadTempLine(e, numbered(u"hrgb", 450));
    for (int k = 1; k <= 356; ++k) ASSERT_EQ(e.RGB[k], k);
    EXPECT_EQ(e.RGB[0], 0);
    EXPECT_EQ(e.EntN, 0);
}

TEST(ReaderHeader, LayerNames) {
    const struct {
        std::u16string_view line;
        std::u16string_view name;
    } cases[] = {
        {u"lgnWalls", u"Walls"},
        {u"lgn Walls", u" Walls"},
        {u"lgn a   b\tc ", u" a b c "},
        {u"lgn", u""},
        {u"lgn\"a  b", u"a  b"},
        {u"lgn\u58C1\u3000\uFF76\uFF8D\uFF9E", u"\u58C1\u3000\uFF76\uFF8D\uFF9E"},
    };
    for (const auto& c : cases) {
        TJGdata d;
        readLines(d, {u"lg2", u"ly5"});
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.LGrpName[2], c.name) << testutil::toUtf8(c.line);
        std::u16string layerLine = u"lyn";
        layerLine += c.line.substr(3);
        A::ReadTempLine(d, layerLine);
        EXPECT_EQ(d.LayName[2 * 16 + 5], c.name) << testutil::toUtf8(layerLine);
    }
}

// ---- Working attributes -------------------------------------------------------------------

TEST(ReaderAttributes, LayerGroupAndLayer) {
    TJGdata d;
    readLines(d, {u"lgA 2", u"ly3 1"});
    EXPECT_EQ(d.w_LGrp, 10);
    EXPECT_EQ(d.LGrpStat[10], 2);
    EXPECT_EQ(d.w_Lay, 3);
    EXPECT_EQ(d.LayStat[163], 1);
    EXPECT_EQ(d.CurLGrp, 10);
    EXPECT_EQ(d.CurLay, 3);

    readLines(d, {u"lgf 7", u"lyF 4", u"lg", u"ly"});
    EXPECT_EQ(d.CurLGrp, 10);  // the first record only
    EXPECT_EQ(d.CurLay, 3);
    EXPECT_EQ(d.LGrpStat[15], 7);
    EXPECT_EQ(d.LayStat[15 * 16 + 15], 4);
    EXPECT_EQ(d.w_LGrp, 0);  // "lg" alone: group 0, its state unchanged
    EXPECT_EQ(d.LGrpStat[0], 0);
    EXPECT_EQ(d.w_Lay, 0);

    const struct {
        std::u16string_view line;
        int group;
    } digits[] = {{u"lg9", 9},  {u"lga", 10},     {u"lgG", 0},     {u"lg-", 0},
                  {u"lg12", 1}, {u"lg\uFF11", 0}, {u"lg\xD800", 0}};
    for (const auto& c : digits) {
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.w_LGrp, c.group) << testutil::toUtf8(c.line);
    }
}

TEST(ReaderAttributes, FirstRecordFillsCurrentAttributes) {
    TJGdata d;
    readLines(d, {u"lc2", u"lc5", u"lt3", u"lt9", u"lw4", u"lw7"});
    EXPECT_EQ(d.CurCol, 2);
    EXPECT_EQ(d.w_Col, 5);
    EXPECT_EQ(d.CurLtp, 3);
    EXPECT_EQ(d.w_Ltp, 9);
    EXPECT_EQ(d.CurWid, 4);
    EXPECT_EQ(d.w_Wid, 7);
    EXPECT_TRUE(d.WidF);
    const A::Flags expected{true, true, false, false, false, true, true, true, true, true};
    EXPECT_EQ(A::flags(d), expected);

    readLines(d, {u"lg1", u"ly2", u"cn4"});
    EXPECT_EQ(A::flags(d),
              (A::Flags{false, false, false, false, false, false, true, true, true, true}));
}

TEST(ReaderAttributes, ColourAndSolidColour) {
    const struct {
        std::u16string_view line;
        int col, slCol;
    } cases[] = {
        {u"lc10 255", 10, 255}, {u"lc10 $FF00", 10, 0xFF00}, {u"lc10", 10, 77},
        {u"lc3 255", 3, 77},    {u"lc116", 116, 77},         {u"lc", 0, 77},
        {u"lcx", 0, 77},        {u"lc-1", -1, 77},
    };
    for (const auto& c : cases) {
        TJGdata d;
        d.w_SlCol = 77;
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.w_Col, c.col) << testutil::toUtf8(c.line);
        EXPECT_EQ(d.w_SlCol, c.slCol) << testutil::toUtf8(c.line);
        EXPECT_EQ(d.CurCol, c.col) << testutil::toUtf8(c.line);
    }
}

TEST(ReaderAttributes, WidthFlagOnlyFromWidthRecords) {
    TJGdata d;
    readLines(d, {u"lc1", u"lt1", u"hk 1"});
    EXPECT_FALSE(d.WidF);
    readLines(d, {u"lw"});
    EXPECT_TRUE(d.WidF);
    EXPECT_EQ(d.w_Wid, 0);
}

TEST(ReaderAttributes, Font) {
    TJGdata d;
    readLines(d, {u"cn\"$\uFF2D\uFF33 \u660E\u671D"});
    EXPECT_EQ(d.CurFont, u"\uFF2D\uFF33 \u660E\u671D");
    EXPECT_EQ(d.w_Font, u"\uFF2D\uFF33 \u660E\u671D");
    readLines(d, {u"cn$Arial Black"});  // no quote: the blank ends the name
    EXPECT_EQ(d.CurFont, u"\uFF2D\uFF33 \u660E\u671D");
    EXPECT_EQ(d.w_Font, u"Arial");

    // CurFont takes the first non-empty name.
    TJGdata e;
    readLines(e, {u"cn$", u"cn$Courier"});
    EXPECT_EQ(e.CurFont, u"Courier");
    EXPECT_EQ(e.w_Font, u"Courier");
}

TEST(ReaderAttributes, TextType) {
    TJGdata d;
    readLines(d, {u"cn0 3 4 0.5 2"});
    EXPECT_EQ(d.CurMjs, 0);
    EXPECT_EQ(d.CurMjsW, 3.0);
    EXPECT_EQ(d.CurMjsH, 4.0);
    EXPECT_EQ(d.CurMjsD, 0.5);
    EXPECT_EQ(d.CurMjsC, 2);
    EXPECT_EQ(d.w_Mjs, 0);
    EXPECT_EQ(d.w_MjsW, 3.0);
    EXPECT_EQ(d.w_MjsH, 4.0);
    EXPECT_EQ(d.w_MjsD, 0.5);
    EXPECT_EQ(d.w_MjsC, 2);

    readLines(d, {u"cn5 9 9 9 9", u"cn0 7 7"});  // later: working values only
    EXPECT_EQ(d.CurMjs, 0);
    EXPECT_EQ(d.CurMjsW, 3.0);
    EXPECT_EQ(d.w_Mjs, 0);
    EXPECT_EQ(d.w_MjsW, 3.0);  // fewer than four values: sizes unchanged

    // The first record with fewer than four values still clears the flag.
    TJGdata e;
    readLines(e, {u"cn0 3 4", u"cn0 5 6 0 3"});
    EXPECT_EQ(e.CurMjs, 0);
    EXPECT_EQ(e.CurMjsW, 2.0);
    EXPECT_EQ(e.w_MjsW, 5.0);
    EXPECT_EQ(e.w_MjsC, 3);
}

TEST(ReaderAttributes, TextBaseCode) {
    const struct {
        std::u16string_view line;
        int mbs;
    } cases[] = {{u"cc3", 3},  {u"cc8", 8}, {u"cc9", 0}, {u"cc", 0},
                 {u"cc12", 1}, {u"ccx", 0}, {u"cc-", 0}};
    for (const auto& c : cases) {
        TJGdata d;
        d.w_Mbs = 5;
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.w_Mbs, c.mbs) << testutil::toUtf8(c.line);
    }
}

TEST(ReaderAttributes, AttributeBitsAndPointColour) {
    TJGdata d;
    readLines(d, {u"z1", u"z1", u"z3", u"z5"});
    EXPECT_EQ(d.w_Attr, 1 | 4 | 16);
    readLines(d, {u"z2", u"z4", u"z6", u"z1 x"});
    EXPECT_EQ(d.w_Attr, 31);
    readLines(d, {u"pn7"});
    EXPECT_EQ(d.w_PtCol, 7);
}

// ---- Curve and dimension markers ----------------------------------------------------------

TEST(ReaderMarkers, CurveAndDimensionFlags) {
    TJGdata d;
    readLines(d, {u"pl"});
    EXPECT_EQ(d.w_CrvNo, 1);
    EXPECT_TRUE(d.w_CrvFl);
    readLines(d, {u"msg"});
    EXPECT_TRUE(d.w_DimFl);
    EXPECT_FALSE(d.w_CrvFl);
    readLines(d, {u"pl"});
    EXPECT_EQ(d.w_CrvNo, 2);
    EXPECT_TRUE(d.w_CrvFl);
    EXPECT_FALSE(d.w_DimFl);
    readLines(d, {u"msg", u"pl", u"#"});
    EXPECT_EQ(d.w_CrvNo, 3);
    EXPECT_FALSE(d.w_CrvFl);
    EXPECT_FALSE(d.w_DimFl);
}

TEST(ReaderMarkers, WhichRecordsCloseAnOpenCurve) {
    const struct {
        std::u16string_view line;
        bool closes;
    } cases[] = {
        {u"lg1", true},   {u"ly1", true},      {u"lc2", true}, {u"lt2", true},
        {u"lw1", true},   {u"cn$Arial", true}, {u"cn1", true}, {u"cc1", true},
        {u"pn2", true},   {u"msg", true},      {u"#", true},   {u"file=a", false},
        {u"hk 1", false}, {u"hzs 1 2", false}, {u"bz", false}, {u"lgnA", false},
        {u"lynB", false}, {u"z1", false},      {u"z5", false}, {u"hp1 2 3", false},
        {u"hhp4", false}, {u"unknown", false}, {u"", false},   {u"ci 1 2", false},
    };
    for (const auto& c : cases) {
        TJGdata d;
        readLines(d, {u"pl"});
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.w_CrvFl, !c.closes) << testutil::toUtf8(c.line);
    }
}

// ---- Indicated points ---------------------------------------------------------------------

TEST(ReaderIndicatedPoints, NumberAndStatus) {
    const struct {
        std::u16string_view line;
        int number, status;
    } cases[] = {
        {u"hp1 10 20", 1, 0},       {u"hp2- 10 20", 2, 1},  {u"hp3ln 10 20", 3, 2},
        {u"hp4ci 10 20", 4, 3},     {u"hp5ch 10 20", 5, 4}, {u"hp99 10 20", 99, 0},
        {u"hp12ch 10 20 x", 12, 4},
    };
    for (const auto& c : cases) {
        TJGdata d;
        A::ReadTempLine(d, c.line);
        const TJwwIndPoint& p = d.IPoints[static_cast<std::size_t>(c.number)];
        EXPECT_TRUE(p.flg) << testutil::toUtf8(c.line);
        EXPECT_EQ(p.x, 10.0);
        EXPECT_EQ(p.y, 20.0);
        EXPECT_EQ(p.sta, c.status) << testutil::toUtf8(c.line);
        EXPECT_EQ(d.IPointN, 1);
    }
}

TEST(ReaderIndicatedPoints, RecordsWithoutEffect) {
    for (std::u16string_view line : {u"hp0 1 2"sv, u"hp100 1 2"sv, u"hp 1 2"sv, u"hp-1 1 2"sv,
                                     u"hpx 1 2"sv, u"hp1 5"sv, u"hp1"sv}) {
        TJGdata d;
        A::ReadTempLine(d, line);
        EXPECT_EQ(d.IPointN, 0) << testutil::toUtf8(line);
        for (const auto& p : d.IPoints) EXPECT_FALSE(p.flg) << testutil::toUtf8(line);
        EXPECT_EQ(d.EntN, 0) << testutil::toUtf8(line);
    }
}

TEST(ReaderIndicatedPoints, SecondRecordForOnePointWins) {
    TJGdata d;
    readLines(d, {u"hp1 1 2", u"hp1ci 3 4"});
    EXPECT_EQ(d.IPoints[1].x, 3.0);
    EXPECT_EQ(d.IPoints[1].y, 4.0);
    EXPECT_EQ(d.IPoints[1].sta, 3);
    EXPECT_EQ(d.IPointN, 2);
    // Four fields are still an indicated point, not a line.
    readLines(d, {u"hp2 1 2 3"});
    EXPECT_TRUE(d.IPoints[2].flg);
    EXPECT_EQ(d.EntLineN, 0);
}

TEST(ReaderIndicatedPoints, PointNumberOfTheNextEntity) {
    const struct {
        std::u16string_view line;
        int ipno;
    } cases[] = {{u"hhp12", 12}, {u"hhp12ln", 12}, {u"hhp7ci", 7},  {u"hhp8ch", 8},
                 {u"hhp", 0},    {u"hhpx", 0},     {u"hhp3 4 5", 3}};
    for (const auto& c : cases) {
        TJGdata d;
        A::ReadTempLine(d, c.line);
        EXPECT_EQ(d.w_IPNo, c.ipno) << testutil::toUtf8(c.line);
    }
}

// ---- Robustness ---------------------------------------------------------------------------

TEST(ReaderRobustness, OutOfRangeWorkingLayersAreNotUsedAsIndices) {
    // The working attributes are public: a caller may leave them outside 0..15 before a
    // file is read. The layer records must not index outside their tables.
    TJGdata d;
    d.w_LGrp = 99;
    d.w_Lay = -4;
    readLines(d, {u"lgnX", u"lynY", u"ly3 1"});
    EXPECT_EQ(d.w_Lay, 3);
    for (const auto& name : d.LGrpName) EXPECT_TRUE(name.empty());
    for (const auto& name : d.LayName) EXPECT_TRUE(name.empty());
    for (int s : d.LayStat) EXPECT_EQ(s, 0);
}

// Every UTF-16 code unit (controls, line ends, lone surrogates) in one line, after several
// kinds of record: each line stores at most one entity, the order index and the tables keep
// agreeing, and a text keeps everything after its double quote but the C0 controls, which
// the reader drops (they are the first 32 code units of the line).
TEST(ReaderRobustness, EveryCodeUnitInOneLine) {
    std::u16string all;
    for (char32_t u = 0; u <= 0xFFFF; ++u) all += static_cast<char16_t>(u);
    for (const std::u16string& prefix : {u""s, u"lgn"s, u"ch 1 2 3 4 \""s, u"hp1"s}) {
        SCOPED_TRACE(testutil::toUtf8(prefix));
        TJGdata d;
        A::ReadTempLine(d, prefix + all);
        A::ReadTempLine(d, all + all);
        EXPECT_LE(d.EntN, 2);
        EXPECT_EQ(tovrek::fuzz::invariantFault(d, false), "");
    }
    TJGdata d;
    A::ReadTempLine(d, u"ch 1 2 3 4 \"" + all);
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_TRUE(d.EntText[0].st == all.substr(0x20));
}
