// The exchange file reader: entity records, their attributes, curves, dimensions and the
// folding of solids.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"
#include "test_access.h"
#include "test_util.h"

using namespace std::literals;
using A = TJGdataTestAccess;

namespace {

// The lines go through one by one into the same object, so colours, an open curve or a pending
// dimension carry over from one to the next, and from one call to the next. The order of the list
// is part of each test.
void readLines(TJGdata& d, std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines) A::ReadTempLine(d, line);
}

// Gives a (kind, index in that kind's table) pair for each stored entity. The loop stops at EntN
// because EntNo is longer than the entities it holds: it is allocated a thousand entries at a
// time.
std::vector<std::pair<int, int>> orderIndex(const TJGdata& d) {
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < d.EntN; ++k) out.emplace_back(d.EntNo[k].yn, d.EntNo[k].no);
    return out;
}

// The count starts at -1, so a kind for which withKind never calls the lambda cannot pass for an
// empty table.
int tableCount(const TJGdata& d, int kind) {
    int count = -1;
    jwwgaibu::withKind(kind, [&](auto k) { count = k.count(d); });
    return count;
}

}  // namespace

// ---- Which record makes which entity ------------------------------------------------------

TEST(ReaderEntities, RecordAndFieldCountDecideTheKind) {
    // The keyword counts as a field, so "ci 1 2 3" has four. It still makes a circle, while "word
    // 1 2 3" falls through to the rule that takes four fields as a line. Some counts are exact and
    // others a minimum: "ci" with five to seven fields stores nothing, but with eight or ten it
    // makes an arc.
    const struct {
        std::u16string_view line;
        int kind;  // 0: nothing stored
    } cases[] = {
        {u"1 2 3 4", 1},
        {u"ci 1 2 3", 2},
        {u"ci 1 2 3 4", 0},
        {u"ci 1 2 3 4 5", 0},
        {u"ci 1 2 3 4 5 6", 0},
        {u"ci 1 2 3 4 5 6 7", 3},
        {u"ci 1 2 3 4 5 6 7 8 9", 3},
        {u"ch 1 2 3 4 \"a", 4},
        {u"ch 1 2 3 4", 0},  // n = 5
        {u"pt 1 2", 5},
        {u"pt 1 2 3", 1},  // four fields: a line
        {u"pt 1 2 3 4", 0},
        {u"pt 1 2 3 4 5", 6},
        {u"BL 1 2 name", 8},
        {u"BL 1 2", 0},
        {u"sl 1 2 3 4", 9},
        {u"sl 1 2 3 4 5", 0},  // n = 6
        {u"sl 0 0 1 0 1 1", 10},
        {u"sl 0 0 1 0 1 1 0", 0},
        {u"sl 0 0 1 0 1 1 0 1", 11},
        {u"sc 1 2 3 4 5 6 7 8", 12},
        {u"sc 1 2 3 4 5 6 7", 0},
        {u"se 1 2 3 4 5 6 7 8", 13},
        {u"so 1 2 3 4 5 6 7 8", 14},
        {u"sg 1 2 3 4 5 6 7 8", 15},
        {u"word 1 2 3", 1},
        {u"1 2 3", 0},
        {u"1 2 3 4 5", 0},
        {u"CI 1 2 3", 1},  // keywords are case-sensitive: four fields make a line
    };
    for (const auto& c : cases) {
        // A new object for each case keeps attributes and counts of earlier lines out, which is
        // why index 0 and a count of 1 are right for every kind.
        TJGdata d;
        A::ReadTempLine(d, c.line);
        const auto text = testutil::toUtf8(c.line);
        if (c.kind == 0) {
            EXPECT_EQ(d.EntN, 0) << text;
            continue;
        }
        // Stops the test here when nothing was stored, since the checks below read the first order
        // entry.
        ASSERT_EQ(d.EntN, 1) << text;
        EXPECT_EQ(d.EntNo[0].yn, c.kind) << text;
        EXPECT_EQ(d.EntNo[0].no, 0) << text;
        // The order index and the kind's own table are counted separately, so both have to show
        // the new entity.
        EXPECT_EQ(tableCount(d, c.kind), 1) << text;
    }
}

TEST(ReaderEntities, OrderIndexKeepsFileOrder) {
    TJGdata d;
    readLines(d, {u"ci 0 0 1", u"0 0 1 1", u"ci 5 5 2", u"pt 1 1", u"2 2 3 3"});
    // The second number counts within a kind: the second circle is {2, 1} although it is the third
    // entity, and the last line is {1, 1} although it is the fifth.
    const std::vector<std::pair<int, int>> expected{{2, 0}, {1, 0}, {2, 1}, {5, 0}, {1, 1}};
    EXPECT_EQ(orderIndex(d), expected);
    // Five entities already give the order index a full chunk, as two lines do for the line table.
    // The sizes of these vectors therefore say nothing about how many entries are in use; EntN and
    // EntLineN do.
    EXPECT_EQ(d.EntNo.size(), 1000u);
    EXPECT_EQ(d.EntLine.size(), 1000u);
    EXPECT_EQ(d.EntCirc[1].cr, 2.0);
    EXPECT_EQ(d.EntLine[1].x2, 3.0);
}

TEST(ReaderEntities, TablesGrowInChunksOfThousand) {
    TJGdata d;
    // One more than a chunk: entry 1000 no longer fits in the first thousand, so both the line
    // table and the order index grow to 2000.
    for (int k = 0; k < 1001; ++k) A::ReadTempLine(d, u"0 0 1 1");
    EXPECT_EQ(d.EntLineN, 1001);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    EXPECT_EQ(d.EntN, 1001);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntNo[1000].no, 1000);
}

// ---- Geometry of each kind ----------------------------------------------------------------

TEST(ReaderEntities, CircleArcPointMarkerBlock) {
    TJGdata d;
    // The marker's last field is an integer and may be hexadecimal: "$A" is read as 10. The second
    // block name has no quote, so it ends at the next blank and "extra" is left out.
    readLines(d, {u"ci 1 2 3", u"ci 1 2 3 10 20 0.5 30", u"pt -1 -2", u"pt 4 5 2 45 $A",
                  u"BL 7 8 \"door  left", u"BL 1 2 \u6249 extra"});
    const TJwwEntCircle& c = d.EntCirc[0];
    EXPECT_EQ(c.cx, 1.0);
    EXPECT_EQ(c.cy, 2.0);
    EXPECT_EQ(c.cr, 3.0);
    const TJwwEntArc& a = d.EntArc[0];
    EXPECT_EQ(a.cx, 1.0);
    EXPECT_EQ(a.cy, 2.0);
    EXPECT_EQ(a.cr, 3.0);
    EXPECT_EQ(a.sa, 10.0);
    EXPECT_EQ(a.ea, 20.0);
    EXPECT_EQ(a.he, 0.5);
    EXPECT_EQ(a.ka, 30.0);
    EXPECT_EQ(d.EntPnt[0].px, -1.0);
    EXPECT_EQ(d.EntPnt[0].py, -2.0);
    const TJwwEntMark& m = d.EntMark[0];
    EXPECT_EQ(m.px, 4.0);
    EXPECT_EQ(m.py, 5.0);
    EXPECT_EQ(m.bai, 2.0);
    EXPECT_EQ(m.ang, 45.0);
    EXPECT_EQ(m.cod, 10);
    ASSERT_EQ(d.EntBlkN, 2);
    EXPECT_EQ(d.EntBlk[0].px, 7.0);
    EXPECT_EQ(d.EntBlk[0].py, 8.0);
    EXPECT_EQ(d.EntBlk[0].nam, u"door  left");  // a double quote keeps the blanks
    EXPECT_EQ(d.EntBlk[1].nam, u"\u6249");
}

TEST(ReaderEntities, NumbersThatDoNotParseAreZero) {
    TJGdata d;
    // A field counts as a number only as a whole: "2,5" does not give 2, nor "1e" give 1. The
    // second line has four fields and no known keyword, so it is still stored as a line, with
    // zeros for coordinates.
    readLines(d, {u"ci x 2,5 1e", u"a b c d"});
    EXPECT_EQ(d.EntCirc[0].cx, 0.0);
    EXPECT_EQ(d.EntCirc[0].cy, 0.0);
    EXPECT_EQ(d.EntCirc[0].cr, 0.0);
    ASSERT_EQ(d.EntLineN, 1);
    EXPECT_EQ(d.EntLine[0].x1, 0.0);
    EXPECT_EQ(d.EntLine[0].y2, 0.0);
}

TEST(ReaderEntities, PointsTakeThePointColour) {
    TJGdata d;
    // Line colour and point colour are separate working values: "pn6" leaves the 3 of "lc3" in
    // place, and both points and markers take the 6.
    readLines(d, {u"lc3", u"pn6", u"pt 1 1", u"pt 1 1 1 0 2"});
    EXPECT_EQ(d.EntPnt[0].att.Col, 6);
    EXPECT_EQ(d.EntMark[0].att.Col, 6);
    EXPECT_EQ(d.w_Col, 3);
}

TEST(ReaderEntities, CircularSolids) {
    TJGdata d;
    // The second number of "lc" is the colour value that solids store in Color, next to the colour
    // number 10 in their attributes. The last field depends on the keyword: "sc" and "se" end in
    // an integer code, "so" and "sg" in an inner radius that may have a fraction.
    readLines(d, {u"lc10 16711680", u"sc 1 2 3 0.5 10 20 30 5", u"se 1 2 3 1 0 0 90 -1",
                  u"so 1 2 3 1 0 0 360 1.5", u"sg 4 5 6 1 0 0 180 0.25"});
    const TJwwEntSldC& sc = d.EntSldC[0];
    EXPECT_EQ(sc.cx, 1.0);
    EXPECT_EQ(sc.cy, 2.0);
    EXPECT_EQ(sc.cr, 3.0);
    EXPECT_EQ(sc.he, 0.5);
    EXPECT_EQ(sc.ka, 10.0);
    EXPECT_EQ(sc.sa, 20.0);
    EXPECT_EQ(sc.da, 30.0);
    EXPECT_EQ(sc.fl, 5);
    EXPECT_EQ(sc.Color, 16711680);
    EXPECT_EQ(sc.att.Col, 10);
    EXPECT_EQ(d.EntSldE[0].fl, -1);
    EXPECT_EQ(d.EntSldE[0].da, 90.0);
    EXPECT_EQ(d.EntSldO[0].ri, 1.5);
    EXPECT_EQ(d.EntSldO[0].da, 360.0);
    EXPECT_EQ(d.EntSldG[0].ri, 0.25);
    EXPECT_EQ(d.EntSldG[0].cx, 4.0);
    EXPECT_EQ(d.EntSldG[0].Color, 16711680);
    const std::vector<std::pair<int, int>> expected{{12, 0}, {13, 0}, {14, 0}, {15, 0}};
    EXPECT_EQ(orderIndex(d), expected);
}

TEST(ReaderEntities, SolidFolding) {
    // Converted by TextToDbl rather than written as a literal, so that the exact comparison of the
    // corners does not hang on how the compiler rounds it. Corners 1e-13 apart are folded below,
    // corners 1e-11 apart are not.
    const double far = TextToDbl(u"0.00000000001");  // just outside the tolerance
    // A corner that repeats another is dropped and the rest keep their order. For "0 0 1 0 0 0 1
    // 1" the third point equals the first, which leaves the triangle 0 0, 1 0, 1 1. When only two
    // different points remain, the solid becomes one of two points, and four equal points also end
    // as that kind.
    const struct {
        std::u16string line;
        // 9, 10 and 11 are the solids of two, three and four points.
        int kind;
        std::vector<double> xy;  // the stored corners
    } cases[] = {
        {u"sl 0 0 5 5", 9, {0, 0, 5, 5}},
        // Three points.
        {u"sl 1 1 1 1 3 3", 9, {1, 1, 3, 3}},
        {u"sl 1 1 1.0000000000001 1 3 3", 9, {1, 1, 3, 3}},
        {u"sl 0 0 2 2 2 2", 9, {0, 0, 2, 2}},
        {u"sl 0 0 2 2 0 0", 10, {0, 0, 2, 2, 0, 0}},  // P3 = P1 is not folded
        {u"sl 0 0 1 0 0 1", 10, {0, 0, 1, 0, 0, 1}},
        {u"sl 0 0 0.00000000001 0 3 3", 10, {0, 0, far, 0, 3, 3}},
        // Four points, in the order of the tests.
        {u"sl 2 2 2 2 2 2 2 2", 9, {2, 2, 2, 2}},
        {u"sl 0 0 0 0 0 0 5 6", 9, {0, 0, 5, 6}},
        {u"sl 0 0 5 6 5 6 5 6", 9, {0, 0, 5, 6}},
        {u"sl 0 0 0 0 5 6 5 6", 9, {0, 0, 5, 6}},
        {u"sl 0 0 1 0 1 1 0 0", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 1 0", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 1 1", 10, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 0 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // only P3 = P1
        {u"sl 0 0 1 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P3 = P2
        {u"sl 0 0 0 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P2 = P1
        {u"sl 0 0 1 0 1 1 0 1", 11, {0, 0, 1, 0, 1, 1, 0, 1}},
        {u"sl 0 0 1 0 1 1 0.00000000001 0", 11, {0, 0, 1, 0, 1, 1, far, 0}},
        {u"sl 0 0 1 0 1 1 0 1 extra", 11, {0, 0, 1, 0, 1, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        TJGdata d;
        // Set directly instead of by an "lc" record, to values that differ from each other, so the
        // checks at the end show that each folded form keeps both colours and does not swap them.
        d.w_SlCol = 255;
        d.w_Col = 10;
        A::ReadTempLine(d, c.line);
        const auto text = testutil::toUtf8(c.line);
        ASSERT_EQ(d.EntN, 1) << text;
        // Has to stop the test on a wrong kind: the branches below read entry 0 of the table that
        // the expected kind names, and that table would be empty.
        ASSERT_EQ(d.EntNo[0].yn, c.kind) << text;
        // Collecting the corners in a vector lets one comparison check their number as well as
        // their values.
        std::vector<double> xy;
        int color = 0, col = 0;
        if (c.kind == 9) {
            const auto& s = d.EntSld2[0];
            xy = {s.x1, s.y1, s.x2, s.y2};
            color = s.Color;
            col = s.att.Col;
        } else if (c.kind == 10) {
            const auto& s = d.EntSld3[0];
            xy = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            color = s.Color;
            col = s.att.Col;
        } else {
            const auto& s = d.EntSld4[0];
            xy = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            color = s.Color;
            col = s.att.Col;
        }
        EXPECT_EQ(xy, c.xy) << text;
        EXPECT_EQ(color, 255) << text;
        EXPECT_EQ(col, 10) << text;
    }
}

// ---- Texts --------------------------------------------------------------------------------

TEST(ReaderTexts, KeywordGivesTheTextKind) {
    // The position in this list is the kind expected: "ch" is 0 and "c2" is 9. A keyword moved
    // here changes what the test demands.
    const std::u16string_view keywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                            u"cp", u"ct", u"ck", u"cz", u"c2"};
    for (int kind = 0; kind < 10; ++kind) {
        TJGdata d;
        std::u16string line(keywords[kind]);
        line += u" 1 2 3 4 \"abc";
        A::ReadTempLine(d, line);
        ASSERT_EQ(d.EntTextN, 1) << kind;
        EXPECT_EQ(d.EntText[0].no, kind);
        EXPECT_EQ(d.EntNo[0].yn, 4);
    }
}

TEST(ReaderTexts, TextFields) {
    TJGdata d;
    // "cn" followed by "$" sets the font name, while "cn3" picks the text type. Type 3 takes the
    // third number of each ten-value record: 3 from "hcw", 3.5 from "hch", 0.25 from "hcd" and 8
    // from "hcc".
    readLines(d, {u"lg2", u"ly3", u"lc5", u"lt4", u"lw6", u"cc7", u"cn$\u660E\u671D",
                  u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 1 2 3.5 4 5 6 7 8 9 10",
                  u"hcd 0 0 0.25 0 0 0 0 0 0 0", u"hcc 1 1 8 1 1 1 1 1 1 1", u"cn3",
                  u"ch 10 20 1 0 \" two  words\" \u5168\u89D2 \uFF76\uFF85 "});
    const TJwwEntText& t = d.EntText[0];
    EXPECT_EQ(t.att.LGrp, 2);
    EXPECT_EQ(t.att.Lay, 3);
    EXPECT_EQ(t.att.Ltp, 4);
    EXPECT_EQ(t.att.Wid, 6);
    EXPECT_EQ(t.att.Col, 8);  // the text type's colour, not the line colour
    EXPECT_EQ(t.cc, 7);
    EXPECT_EQ(t.cn, 3);
    EXPECT_EQ(t.mw, 3.0);
    EXPECT_EQ(t.mh, 3.5);
    EXPECT_EQ(t.md, 0.25);
    EXPECT_EQ(t.x1, 10.0);
    EXPECT_EQ(t.y1, 20.0);
    EXPECT_EQ(t.x2, 1.0);
    EXPECT_EQ(t.y2, 0.0);
    EXPECT_EQ(t.fo, u"\u660E\u671D");
    // Only the opening quote is removed. The leading and trailing blanks, the double blank and the
    // later quote are all part of the text.
    EXPECT_EQ(t.st, u" two  words\" \u5168\u89D2 \uFF76\uFF85 ");
}

TEST(ReaderTexts, FreeSizeAndOtherTextTypes) {
    // "cn0" brings its own sizes and colour: 4 for the width and 6 for the colour. Types 1 and 10
    // are the ends of the fixed range and give the preset values; 11 and -1 lie outside it and
    // both give 2.0 and colour 1.
    const struct {
        std::u16string_view type;
        double mw;
        int col;
    } cases[] = {{u"cn0 4 5 0.5 6", 4.0, 6},
                 {u"cn11", 2.0, 1},
                 {u"cn-1", 2.0, 1},
                 {u"cn10", 3.0, 2},
                 {u"cn1", 3.0, 2}};
    for (const auto& c : cases) {
        TJGdata d;
        // "lc9" is there to be ignored: a text that took the line colour would show 9, which no
        // case expects.
        readLines(d, {u"lc9", c.type, u"ch 0 0 1 0 \"x"});
        const TJwwEntText& t = d.EntText[0];
        EXPECT_EQ(t.mw, c.mw) << testutil::toUtf8(c.type);
        EXPECT_EQ(t.att.Col, c.col) << testutil::toUtf8(c.type);
    }
}

TEST(ReaderTexts, StringAfterTheQuote) {
    // An empty text after the quote is still stored as an entity. A tab inside the text is removed
    // without a blank in its place, so "a b", tab, "c" becomes "a bc".
    const struct {
        std::u16string_view line;
        std::u16string_view st;
    } cases[] = {
        {u"ch 0 0 1 0 \"", u""},
        {u"ch 0 0 1 0 \"a b\tc", u"a bc"},
        {u"ch 0 0 1 0 plain words", u"plain"},  // no quote: field 5 only
        {u"ch 0 0 1 0 \"\"quoted\"", u"\"quoted\""},
        {u"ch 0 0 1 0 \"\U0001F600", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        TJGdata d;
        A::ReadTempLine(d, c.line);
        ASSERT_EQ(d.EntTextN, 1) << testutil::toUtf8(c.line);
        EXPECT_EQ(d.EntText[0].st, c.st) << testutil::toUtf8(c.line);
    }
}

// ---- Dimensions ---------------------------------------------------------------------------

TEST(ReaderDimensions, LineAndTextMakeOneDimension) {
    TJGdata d;
    // "msg" opens a dimension, the next line is held back instead of stored, and "cs" joins both
    // into one entity of kind 7. Changing the colour between them shows that the line keeps the 3
    // it was read with, while the dimension takes the 5 in force at the text.
    readLines(d, {u"lc3", u"z2", u"hhp4", u"msg", u"0 0 100 0", u"lc5", u"cn0 2 3 0 7",
                  u"cs 40 5 1 0 \"100"});
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntTextN, 0);
    ASSERT_EQ(d.EntDimN, 1);
    const std::vector<std::pair<int, int>> expected{{7, 0}};
    EXPECT_EQ(orderIndex(d), expected);
    const TJwwEntDim& dim = d.EntDim[0];
    EXPECT_EQ(dim.att.Col, 5);
    EXPECT_EQ(dim.att.Attr, 0);  // the line used the bits up
    EXPECT_EQ(dim.lin.att.Col, 3);
    EXPECT_EQ(dim.lin.att.Attr, 2);
    EXPECT_EQ(dim.lin.att.IPNo, 4);
    EXPECT_EQ(dim.lin.CrvNo, 0);
    EXPECT_EQ(dim.lin.x1, 0.0);
    EXPECT_EQ(dim.lin.x2, 100.0);
    // The text keeps the kind of its keyword, 2 for "cs", although it lies inside the dimension
    // and not in the text table.
    EXPECT_EQ(dim.txt.no, 2);
    EXPECT_EQ(dim.txt.att.Col, 7);  // the free text colour
    EXPECT_EQ(dim.txt.mw, 2.0);
    EXPECT_EQ(dim.txt.mh, 3.0);
    EXPECT_EQ(dim.txt.x1, 40.0);
    EXPECT_EQ(dim.txt.st, u"100");
    EXPECT_FALSE(d.w_DimFl);
    // The pending line was kept aside with the attributes of its moment.
    EXPECT_EQ(d.EntSunLine.att.Col, 3);
    EXPECT_EQ(d.EntSunLine.x2, 100.0);

    // With the dimension complete, the next line goes to the line table again.
    A::ReadTempLine(d, u"1 1 2 2");
    EXPECT_EQ(d.EntLineN, 1);
}

TEST(ReaderDimensions, LaterLineReplacesThePendingOne) {
    TJGdata d;
    // Only one line can be pending. The first is overwritten and is not stored as an ordinary line
    // either, hence the zero count.
    readLines(d, {u"msg", u"0 0 1 1", u"5 5 6 6", u"cs 0 0 1 0 \"x"});
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntDim[0].lin.x1, 5.0);
}

TEST(ReaderDimensions, WithoutALineUsesThePreviousPendingLine) {
    TJGdata d;
    readLines(d, {u"msg", u"cs 0 0 1 0 \"a"});
    EXPECT_EQ(d.EntDim[0].lin.x2, 1.0);  // the defaults
    EXPECT_EQ(d.EntDim[0].lin.att.Col, 1);
    // The pending line is not cleared when a dimension is completed, so the third dimension, which
    // has no line of its own, gets 3 3 4 4 from the second.
    readLines(d, {u"msg", u"3 3 4 4", u"cs 0 0 1 0 \"b", u"msg", u"cs 0 0 1 0 \"c"});
    ASSERT_EQ(d.EntDimN, 3);
    EXPECT_EQ(d.EntDim[2].lin.x1, 3.0);
}

TEST(ReaderDimensions, OtherTextsEndTheDimension) {
    TJGdata d;
    // The text "ch" closes the dimension without using the pending line, and that line is lost:
    // the single line stored is the later one, starting at 2.
    readLines(d, {u"msg", u"0 0 1 0", u"ch 0 0 1 0 \"t", u"2 2 3 3"});
    EXPECT_EQ(d.EntDimN, 0);
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].no, 0);
    EXPECT_EQ(d.EntLineN, 1);
    EXPECT_EQ(d.EntLine[0].x1, 2.0);

    // "cs" with no open dimension is an ordinary text of kind 2.
    TJGdata e;
    readLines(e, {u"cs 0 0 1 0 \"t"});
    EXPECT_EQ(e.EntTextN, 1);
    EXPECT_EQ(e.EntText[0].no, 2);
    EXPECT_EQ(e.EntDimN, 0);

    // Any other entity ends the dimension too; "#" closes it.
    for (std::u16string_view closer : {u"ci 0 0 1"sv, u"pt 0 0"sv, u"#"sv}) {
        TJGdata f;
        // After the closer, the line and the "cs" text must be stored as ordinary entities. The
        // circle and the point go to their own tables, so a count of one line and one text holds
        // for each closer.
        readLines(f, {u"msg", closer, u"0 0 1 0", u"cs 0 0 1 0 \"t"});
        EXPECT_EQ(f.EntDimN, 0) << testutil::toUtf8(closer);
        EXPECT_EQ(f.EntLineN, 1) << testutil::toUtf8(closer);
        EXPECT_EQ(f.EntTextN, 1) << testutil::toUtf8(closer);
    }
}

// ---- Curves and one-shot attributes -------------------------------------------------------

TEST(ReaderCurves, LinesOfACurveShareItsNumber) {
    TJGdata d;
    // Each "pl" starts a new number, which lasts until "#", a change of colour or an entity of
    // another kind ends the curve. Lines outside a curve get 0, so the line after "lc2" has 0 and
    // not 2.
    readLines(d, {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"5 5 6 6", u"pl", u"0 0 2 2",
                  u"lc2", u"2 2 3 3", u"pl", u"0 0 1 1", u"ci 0 0 1", u"1 1 2 2"});
    const int expected[] = {1, 1, 1, 0, 2, 0, 3, 0};
    ASSERT_EQ(d.EntLineN, 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(d.EntLine[k].CrvNo, expected[k]) << k;
    // The working number stays at the last one given out although that curve was ended by the
    // circle; it does not tell whether a curve is open.
    EXPECT_EQ(d.w_CrvNo, 3);
}

TEST(ReaderCurves, AttributeBitsAndPointNumberLastForOneEntity) {
    TJGdata d;
    // Each "z" record adds one bit, numbered from 1: "z1" gives 1 and "z3" gives 4, together 5.
    // The first entity uses up the bits and the point number, so the second line gets 0 for both.
    readLines(d, {u"z1", u"z3", u"hhp5", u"0 0 1 1", u"0 0 2 2", u"hhp7", u"z2", u"ci 0 0 1",
                  u"ci 0 0 2"});
    EXPECT_EQ(d.EntLine[0].att.Attr, 5);
    EXPECT_EQ(d.EntLine[0].att.IPNo, 5);
    EXPECT_EQ(d.EntLine[1].att.Attr, 0);
    EXPECT_EQ(d.EntLine[1].att.IPNo, 0);
    EXPECT_EQ(d.EntCirc[0].att.Attr, 2);
    EXPECT_EQ(d.EntCirc[0].att.IPNo, 7);
    EXPECT_EQ(d.EntCirc[1].att.Attr, 0);
    EXPECT_EQ(d.EntCirc[1].att.IPNo, 0);
}

TEST(ReaderCurves, EntitiesTakeTheWorkingAttributes) {
    TJGdata d;
    // The layer group is a hexadecimal digit, so "B" is 11. "lc6" has no second number, and the
    // solid's Color stays 0 while its colour number is 6.
    readLines(d, {u"lgB", u"ly4", u"lc6", u"lt12", u"lw3", u"0 0 1 1", u"sl 0 0 1 1"});
    const TJwwEntAttr& a = d.EntLine[0].att;
    EXPECT_EQ(a.LGrp, 11);
    EXPECT_EQ(a.Lay, 4);
    EXPECT_EQ(a.Col, 6);
    EXPECT_EQ(a.Ltp, 12);
    EXPECT_EQ(a.Wid, 3);
    EXPECT_EQ(d.EntSld2[0].att.Col, 6);
    EXPECT_EQ(d.EntSld2[0].Color, 0);
}

// ---- Whole files --------------------------------------------------------------------------

TEST(ReaderEntities, ManyEntitiesStayLinear) {
    // A million lines of a few kinds: the counts and the order index agree.
    TJGdata d;
    const std::u16string_view lines[] = {u"12.5 -3 100.25 7", u"ci 1 2 3", u"pt 4 5",
                                         u"sl 0 0 1 0 1 1 0 1"};
    // Four lines a round make a million entities. The final line of a round is the four-point
    // solid, so the last order entry must be kind 11 with index 249,999.
    constexpr int kRounds = 250'000;
    for (int k = 0; k < kRounds; ++k) {
        for (std::u16string_view line : lines) A::ReadTempLine(d, line);
    }
    EXPECT_EQ(d.EntN, 4 * kRounds);
    EXPECT_EQ(d.EntLineN, kRounds);
    EXPECT_EQ(d.EntSld4N, kRounds);
    EXPECT_EQ(d.EntNo[d.EntN - 1].yn, 11);
    EXPECT_EQ(d.EntNo[d.EntN - 1].no, kRounds - 1);
    EXPECT_EQ(d.EntLine[kRounds - 1].x2, 100.25);
}
