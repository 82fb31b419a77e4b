// The exchange data's defaults, table growth and number mappings.

#include <gtest/gtest.h>

#include <vector>

#include "JwwGaibu.h"
#include "test_access.h"

using A = TJGdataTestAccess;

// Counts and table sizes are checked apart because they are separate state: a table may hold more
// slots than its count says are in use.
TEST(DataModel, NewObjectHasDefaultsAndEmptyTables) {
    TJGdata d;
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntNo.size(), 0u);
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntSldG.size(), 0u);
    ASSERT_EQ(d.IPoints.size(), 100u);
    for (const auto& p : d.IPoints) EXPECT_FALSE(p.flg);
    EXPECT_EQ(d.LGrpStat.size(), 16u);
    EXPECT_EQ(d.LGrpName.size(), 16u);
    EXPECT_EQ(d.LayStat.size(), 256u);
    EXPECT_EQ(d.LayName.size(), 256u);
    EXPECT_EQ(d.ZumenXsize, 1189.0);
    EXPECT_EQ(d.ZumenYsize, 841.0);
    // The text kinds are checked at indices 1 to 10, so nothing here fixes what index 0 holds.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(d.Mojisyu[n].MjsW, 3.0);
        EXPECT_EQ(d.Mojisyu[n].MjsC, 2);
    }
    for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(d.w_Font, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
    // The size is in UTF-16 units: two brackets, two full-width letters, one space and four
    // katakana make 9.
    EXPECT_EQ(d.w_Font.size(), 9u);
    EXPECT_EQ(d.CurCol, 1);
    EXPECT_EQ(d.CurMjs, 1);
    EXPECT_EQ(d.CurMjsW, 2.0);
    EXPECT_EQ(d.w_PtCol, 1);
    EXPECT_EQ(d.EntSunLine.att.Col, 1);
    EXPECT_EQ(d.EntSunLine.att.Ltp, 1);
    EXPECT_EQ(d.EntSunLine.x2, 1.0);
    const A::Flags all{true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(A::flags(d), all);
    for (int v : d.RGB) EXPECT_EQ(v, 0);
}

// A chunk is added only when an entry no longer fits. After 1000 calls count and size are both
// 1000; the next call stores at index 1000 and takes the size to 2000.
TEST(DataModel, OrderIndexGrowsInChunksOfThousand) {
    TJGdata d;
    for (int i = 0; i < 1000; ++i) A::AddEntNo(d, 1, i);
    EXPECT_EQ(d.EntN, 1000);
    EXPECT_EQ(d.EntNo.size(), 1000u);
    A::AddEntNo(d, 2, 0);
    EXPECT_EQ(d.EntN, 1001);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntNo[1000].yn, 2);
    // The last entry of the first chunk is read after the growth, to prove that enlarging the
    // table keeps the old content.
    EXPECT_EQ(d.EntNo[999].no, 999);
}

TEST(DataModel, DataInitKeepsRgbAndResetsTheRest) {
    TJGdata d;
    d.RGB[1] = 255;
    d.RGB[356] = 7;
    d.Zusun = true;
    d.CurFont = u"x";
    d.LayName[3] = u"name";
    A::AddEntNo(d, 1, 0);
    // Count and table are both filled by hand, so a reset that clears one and forgets the other
    // fails below.
    d.EntLineN = 1;
    d.EntLine.resize(1000);
    d.DataInit();
    EXPECT_EQ(d.RGB[1], 255);
    EXPECT_EQ(d.RGB[356], 7);
    EXPECT_FALSE(d.Zusun);
    EXPECT_TRUE(d.CurFont.empty());
    EXPECT_TRUE(d.LayName[3].empty());
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_TRUE(d.EntLine.empty());
}

// After DataFree the count can exceed the table, here 1 against 0, so EntN must not be used as a
// bound for EntNo until the data is set up again.
TEST(DataModel, DataFreeEmptiesTablesButKeepsCounts) {
    TJGdata d;
    A::AddEntNo(d, 1, 0);
    d.DataFree();
    EXPECT_TRUE(d.EntNo.empty());
    EXPECT_TRUE(d.IPoints.empty());
    EXPECT_EQ(d.EntN, 1);
}

namespace {

// Lists the fields in the order the brace initialisers below use, so one vector comparison covers
// the whole record.
std::vector<int> fieldsOf(const TJwwEntAttr& a) {
    return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr};
}

}  // namespace

TEST(DataModel, CopyEntAttrCopiesAllSevenFields) {
    TJGdata d;
    // No source value is -1 and all seven differ, so a field left uncopied or swapped with another
    // shows up.
    TJwwEntAttr dst{-1, -1, -1, -1, -1, -1, -1};
    const TJwwEntAttr src{5, 1, 2, 3, 4, 6, 7};
    d.CopyEntAttr(dst, src);
    EXPECT_EQ(fieldsOf(dst), (std::vector<int>{5, 1, 2, 3, 4, 6, 7}));
}

// The working attributes, not the host's current ones nor the point, text or solid colours
// that stand beside them, and every field of the record overwritten.
TEST(DataModel, GetWorkAttrTakesTheWorkingAttributes) {
    TJGdata d;
    d.w_IPNo = 9;
    d.w_LGrp = 1;
    d.w_Lay = 2;
    d.w_Col = 3;
    d.w_Ltp = 4;
    d.w_Wid = 5;
    d.w_Attr = 6;
    // The decoys 70 and 80 differ from each expected value, and a wrong result tells which group
    // it was taken from.
    d.CurLGrp = d.CurLay = d.CurCol = d.CurLtp = d.CurWid = 70;
    d.w_PtCol = d.w_MjsC = d.w_SlCol = 80;
    TJwwEntAttr att{-1, -1, -1, -1, -1, -1, -1};
    A::GetWorkAttr(d, att);
    EXPECT_EQ(fieldsOf(att), (std::vector<int>{9, 1, 2, 3, 4, 5, 6}));
}

// Zero and negative numbers give the current value, and 1 to 9 stay as they are. From 10 a colour
// gains 91 (10 gives 101). A line type gains 1 up to 18 (18 gives 19) and 12 from 19 (19 gives
// 31). Sums stop at 2147483647.
TEST(DataModel, ColourAndLineTypeMappings) {
    TJGdata d;
    d.CurCol = 7;
    d.CurLtp = 4;
    const struct {
        int in, col, ltp;
    } cases[] = {{0, 7, 4},
                 {-3, 7, 4},
                 {1, 1, 1},
                 {9, 9, 9},
                 {10, 101, 11},
                 {18, 109, 19},
                 {19, 110, 31},
                 {25, 116, 37},
                 {300, 391, 312},
                 // No upper limit, but no wrapping round past the largest Integer either.
                 {2147483556, 2147483647, 2147483568},
                 {2147483557, 2147483647, 2147483569},
                 {2147483647, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(A::ConvCol(d, c.in), c.col) << c.in;
        EXPECT_EQ(A::ConvLtp(d, c.in), c.ltp) << c.in;
    }
}

// The value is red + green * 256 + blue * 65536. Zero comes back for 2 and 101 as well as for 0,
// -1, 10 and 117, so a zero result does not show that a number has no colour.
TEST(DataModel, ColToRgbTable) {
    TJGdata d;
    const struct {
        int col, rgb;
    } cases[] = {{1, 192 * 256 + 192 * 65536},
                 {2, 0},
                 {6, 255 * 65536},
                 {8, 255 + 128 * 65536},
                 {101, 0},
                 {102, 255},
                 {108, 0},
                 {110, 192 + 128 * 256 + 64 * 65536},
                 {116, 128 + 128 * 256 + 128 * 65536},
                 {10, 0},
                 {117, 0},
                 {-1, 0},
                 {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(A::ColToRGB(d, c.col), c.rgb) << c.col;
}
