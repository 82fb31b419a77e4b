// The summary display: the memo lines and grid cells, text for text.

#include "summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "form_layout.h"
#include "test_util.h"
#include "tovrek_output_records.h"  // hexText

namespace {

using tovrek::GridRow;
using tovrek::summaryGridRows;
using tovrek::summaryMemoLines;

// Line numbers below are 1-based, as a person counts the memo's lines.
struct MemoLine {
    // Counts from 1 to 339. expectLines subtracts 1 to index the vector, so a 0 here would wrap to
    // a huge index.
    int number;
    std::u16string text;
};

// The size check comes first because ASSERT_EQ leaves this helper at once on a mismatch, so the
// loop cannot index past the end. The 339 lines are 51 header lines, 16 groups of 17 lines (272)
// and 16 count lines.
void expectLines(const std::vector<std::u16string>& memo, const std::vector<MemoLine>& expected) {
    ASSERT_EQ(memo.size(), 339u);
    for (const MemoLine& line : expected) {
        EXPECT_EQ(memo[static_cast<std::size_t>(line.number - 1)], line.text)
            << "memo line " << line.number;
    }
}

// First memo line of layer group g, and of its layer l.
int groupLine(int g) {
    return 52 + 17 * g;
}
// The 1 steps over the group's heading, so layer 0 sits right below it. layerLine(15, 15) is 307 +
// 1 + 15 = 323, the line before the counts start at 324.
int layerLine(int g, int l) {
    return groupLine(g) + 1 + l;
}

TEST(SummaryMemo, DefaultsOfANewExchangeData) {
    // Nothing is set here, so the expected texts also pin the values a new TJGdata starts with,
    // such as the sheet size of 1189 by 841.
    const TJGdata jg;
    std::vector<MemoLine> expected = {
        {1, u"図面ファイル名："},
        {2, u"軸角：0°"},
        {3, u"レイヤグループ[0]：1/1"},
        {12, u"レイヤグループ[9]：1/1"},
        {13, u"レイヤグループ[A]：1/1"},
        {18, u"レイヤグループ[F]：1/1"},
        {19, u"図面Ｘサイズ：1189[mm]"},
        {20, u"図面Ｙサイズ：841[mm]"},
        {41, u"書き出しデータ：【実寸】"},
        {42, u"選択範囲："},
        {43, u"　左下点：0，0[mm]"},
        {44, u"　右上点：0，0[mm]"},
        {45, u"書込みレイヤグループ：0(0)"},
        {46, u"書込みレイヤ：0(0)"},
        {47, u"書込み線色　：1"},
        {48, u"書込み線種　：1"},
        {49, u"書込み線幅　：0"},
        {50, u"書込み文字種：1"},
        {51, u"書込み文字フォント："},
        {groupLine(0), u"レイヤグループ[0]【状態：0】名前："},
        {layerLine(0, 0), u"　　レイヤ(0)【状態：0】名前："},
        {layerLine(15, 15), u"　　レイヤ(F)【状態：0】名前："},
        {324, u"全要素データ数：0"},
        {325, u"　　線データ数　　　：0"},
        {326, u"　　円データ数　　　：0"},
        {327, u"　　円弧楕円データ数：0"},
        {328, u"　　文字データ数　　：0"},
        {329, u"　　点データ数　　　：0"},
        {330, u"　　点マーカデータ数：0"},
        {331, u"　　寸法図形データ数：0"},
        {332, u"　　ブロックデータ数：0"},
        {333, u"　　線形ソリッド数　：0"},
        {334, u"　　三角形ソリッド数：0"},
        {335, u"　　四角形ソリッド数：0"},
        {336, u"　　円ソリッド数　　：0"},
        {337, u"　　円周ソリッド数　：0"},
        {338, u"　　円環ソリッド１数：0"},
        {339, u"　　円環ソリッド２数：0"},
    };
    for (int n = 1; n <= 10; ++n) {
        expected.push_back({19 + 2 * n, u"文字種" + testutil::fromUtf8(std::to_string(n))});
        expected.push_back({20 + 2 * n, u"　W:3mm H:3mm D:0mm 色No.2"});
    }
    expectLines(summaryMemoLines(jg, u'.'), expected);
}

TEST(SummaryMemo, EveryHeaderValueOfARichFile) {
    TJGdata jg;
    jg.ZumenFile = u"C:\\JWW\\木造住宅 平面図.jww";
    jg.Jikukaku = -12.5;
    jg.LGrpScale[0] = 100;
    jg.LGrpScale[11] = 0.25;
    jg.ZumenXsize = 594;
    jg.ZumenYsize = 420;
    jg.Mojisyu[1] = {2.5, 3.5, 0.25, 7};
    jg.Mojisyu[10] = {10, 12, 1, 9};
    jg.Zusun = true;
    jg.AreaX1 = -250.5;
    jg.AreaY1 = -830;
    jg.AreaX2 = 18750;
    jg.AreaY2 = 12340.25;
    jg.CurLGrp = 12;
    jg.CurLay = 15;
    jg.CurCol = 105;
    jg.CurLtp = 31;
    jg.CurWid = 3;
    jg.CurMjs = 7;
    jg.CurMjsW = 9;  // shown only for text type 0
    jg.CurFont = u"ＭＳ 明朝";
    jg.EntN = 1234567;
    int count = 1;
    for (int TJGdata::*n :
         {&TJGdata::EntLineN, &TJGdata::EntCircN, &TJGdata::EntArcN, &TJGdata::EntTextN,
          &TJGdata::EntPntN, &TJGdata::EntMarkN, &TJGdata::EntDimN, &TJGdata::EntBlkN,
          &TJGdata::EntSld2N, &TJGdata::EntSld3N, &TJGdata::EntSld4N, &TJGdata::EntSldCN,
          &TJGdata::EntSldEN, &TJGdata::EntSldON, &TJGdata::EntSldGN}) {
        jg.*n = count++;
    }
    expectLines(summaryMemoLines(jg, u'.'),
                {
                    {1, u"図面ファイル名：C:\\JWW\\木造住宅 平面図.jww"},
                    {2, u"軸角：-12.5°"},
                    {3, u"レイヤグループ[0]：1/100"},
                    {14, u"レイヤグループ[B]：1/0.25"},
                    {19, u"図面Ｘサイズ：594[mm]"},
                    {20, u"図面Ｙサイズ：420[mm]"},
                    {21, u"文字種1"},
                    {22, u"　W:2.5mm H:3.5mm D:0.25mm 色No.7"},
                    {39, u"文字種10"},
                    {40, u"　W:10mm H:12mm D:1mm 色No.9"},
                    {41, u"書き出しデータ：【図寸】"},
                    {43, u"　左下点：-250.5，-830[mm]"},
                    {44, u"　右上点：18750，12340.25[mm]"},
                    {45, u"書込みレイヤグループ：12(C)"},
                    {46, u"書込みレイヤ：15(F)"},
                    {47, u"書込み線色　：105"},
                    {48, u"書込み線種　：31"},
                    {49, u"書込み線幅　：3"},
                    {50, u"書込み文字種：7"},
                    {51, u"書込み文字フォント：ＭＳ 明朝"},
                    {324, u"全要素データ数：1234567"},
                    {325, u"　　線データ数　　　：1"},
                    {331, u"　　寸法図形データ数：7"},
                    {332, u"　　ブロックデータ数：8"},
                    {338, u"　　円環ソリッド１数：14"},
                    {339, u"　　円環ソリッド２数：15"},
                });
}

TEST(SummaryMemo, FreeTextTypeShowsItsSizes) {
    TJGdata jg;
    jg.CurMjs = 0;
    jg.CurMjsW = 2.5;
    jg.CurMjsH = 2.5;
    jg.CurMjsD = 0;
    jg.CurMjsC = 1;
    expectLines(summaryMemoLines(jg, u'.'), {{50, u"書込み文字種：0 W:2.5 H:2.5 D:0 色No.1"}});
}

TEST(SummaryMemo, LayerGroupAAndItsLayerB) {
    TJGdata jg;
    jg.LGrpStat[10] = 2;
    jg.LGrpName[10] = u"設備";
    // LayStat and LayName are flat tables with 16 layers to a group: group 10, layer 11 is entry
    // 10 * 16 + 11 = 171.
    jg.LayStat[171] = 3;
    jg.LayName[171] = u"配管 ソファ";
    jg.LayStat[172] = 1;  // the neighbour must not leak into layer B's line
    expectLines(summaryMemoLines(jg, u'.'),
                {
                    {groupLine(10), u"レイヤグループ[A]【状態：2】名前：設備"},
                    {layerLine(10, 10), u"　　レイヤ(A)【状態：0】名前："},
                    {layerLine(10, 11), u"　　レイヤ(B)【状態：3】名前：配管 ソファ"},
                    {layerLine(10, 12), u"　　レイヤ(C)【状態：1】名前："},
                    {groupLine(11), u"レイヤグループ[B]【状態：0】名前："},
                });
}

TEST(SummaryMemo, NumbersUseTheGivenDecimalSeparator) {
    TJGdata jg;
    jg.Jikukaku = 0.5;
    jg.AreaX1 = -1.25;
    jg.CurMjs = 0;
    jg.CurMjsW = 3.5;
    expectLines(summaryMemoLines(jg, u','), {
                                                {2, u"軸角：0,5°"},
                                                {43, u"　左下点：-1,25，0[mm]"},
                                                {50, u"書込み文字種：0 W:3,5 H:2 D:0 色No.1"},
                                            });
}

TEST(SummaryMemo, CountLabelsAreElevenCharactersLong) {
    const TJGdata jg;
    const auto memo = summaryMemoLines(jg, u'.');
    for (int line = 325; line <= 339; ++line) {
        const std::u16string& text = memo[static_cast<std::size_t>(line - 1)];
        // Position 10 means ten characters before the colon and eleven with it. The position is in
        // UTF-16 units, which equal characters for these labels.
        EXPECT_EQ(text.find(u'：'), 10u) << "memo line " << line;
        EXPECT_EQ(text.substr(0, 2), u"　　") << "memo line " << line;
    }
}

TEST(SummaryMemo, EmptiedTablesShowNothingRatherThanOverrun) {
    TJGdata jg;
    jg.DataFree();  // the fixed-length tables are empty now
    // The line count must not depend on the tables' lengths: with the entries gone the memo still
    // has 339 lines, and the grid its 100 rows, with row 1 reading like a point that was not sent.
    EXPECT_EQ(summaryMemoLines(jg, u'.').size(), 339u);
    const auto grid = summaryGridRows(jg, u'.');
    ASSERT_EQ(grid.size(), 100u);
    EXPECT_EQ(grid[1], (GridRow{u"1", u"－", u"0", u"0", u""}));
}

TEST(SummaryGrid, HeadingsAndPointsNotSent) {
    const TJGdata jg;
    const auto grid = summaryGridRows(jg, u'.');
    ASSERT_EQ(grid.size(), 100u);
    EXPECT_EQ(grid[0], (GridRow{u"No", u"指示有無", u"Ｘ座標", u"Ｙ座標", u"指示状態"}));
    // Row r shows point r, so the heading row takes the place of entry 0 and points 1 to 99 fill
    // the rest.
    for (int r = 1; r < 100; ++r) {
        EXPECT_EQ(grid[static_cast<std::size_t>(r)],
                  (GridRow{testutil::fromUtf8(std::to_string(r)), u"－", u"0", u"0", u""}))
            << "row " << r;
    }
}

TEST(SummaryGrid, AnLnPointFillsItsRow) {
    TJGdata jg;
    // The values are the sent flag, x, y and the status; status 2 is shown as "ln".
    jg.IPoints[5] = {true, 12.5, -3, 2};
    jg.IPoints[0] = {true, 7, 7, 1};  // entry 0 is never shown
    const auto grid = summaryGridRows(jg, u'.');
    EXPECT_EQ(grid[5], (GridRow{u"5", u"○", u"12.5", u"-3", u"ln"}));
    EXPECT_EQ(grid[0][0], u"No");
    EXPECT_EQ(grid[1], (GridRow{u"1", u"－", u"0", u"0", u""}));
    EXPECT_EQ(summaryGridRows(jg, u',')[5][2], u"12,5");
}

TEST(SummaryGrid, StatusTexts) {
    // Codes 1 to 4 have a text. 0 and the codes on either side of the range, 5 and -1, give an
    // empty cell rather than reading outside a table.
    const struct {
        int sta;
        std::u16string text;
    } cases[] = {{0, u""}, {1, u"-"}, {2, u"ln"}, {3, u"ci"}, {4, u"ch"}, {5, u""}, {-1, u""}};
    for (const auto& c : cases) {
        TJGdata jg;
        // Entry 99 is the last one shown, so this also covers the lower end of the grid.
        jg.IPoints[99] = {true, 1, 2, c.sta};
        EXPECT_EQ(summaryGridRows(jg, u'.')[99][4], c.text) << "sta " << c.sta;
    }
}

TEST(SummaryGrid, ColumnWidths) {
    // The window test repeats these widths as literals, so a change here has to be made there too.
    EXPECT_EQ(tovrek::form::kGridColumnWidths, (std::array<int, 5>{24, 64, 100, 100, 100}));
    EXPECT_EQ(tovrek::form::kGridDefaultColumnWidth, 100);
}

// The layer numbers of the summary, as the layer commands write them.
TEST(HexDigits, UpperCaseWithAtLeastOneDigit) {
    // A negative value comes out as its 32-bit pattern, so -1 gives eight F digits and no minus
    // sign.
    const struct {
        int value;
        std::u16string text;
    } cases[] = {{0, u"0"},   {9, u"9"},    {10, u"A"},       {15, u"F"},
                 {16, u"10"}, {255, u"FF"}, {-1, u"FFFFFFFF"}};
    for (const auto& c : cases) EXPECT_EQ(tovrek::hexText(c.value), c.text) << c.value;
}

}  // namespace
