// The memo lines and grid cells of the summary display.

#include "summary.h"

#include <utility>  // std::move

#include "JwwGaibu.h"               // the exchange data read here
#include "MyFunc.h"                 // IntToText, DblToText
#include "tovrek_output_records.h"  // hexText, as the layer commands write layer numbers

namespace tovrek {

namespace {

// The labels of the entity counts, each eleven characters with its full-width colon.
struct CountLine {
    std::u16string_view label;
    // A pointer to a member, so one loop can read a different field of the same TJGdata for each
    // label.
    int TJGdata::*count;
};
// The table's order is the order of the lines in the memo.
constexpr CountLine kCountLines[] = {
    {u"　　線データ数　　　：", &TJGdata::EntLineN},
    {u"　　円データ数　　　：", &TJGdata::EntCircN},
    {u"　　円弧楕円データ数：", &TJGdata::EntArcN},
    {u"　　文字データ数　　：", &TJGdata::EntTextN},
    {u"　　点データ数　　　：", &TJGdata::EntPntN},
    {u"　　点マーカデータ数：", &TJGdata::EntMarkN},
    {u"　　寸法図形データ数：", &TJGdata::EntDimN},
    {u"　　ブロックデータ数：", &TJGdata::EntBlkN},
    {u"　　線形ソリッド数　：", &TJGdata::EntSld2N},
    {u"　　三角形ソリッド数：", &TJGdata::EntSld3N},
    {u"　　四角形ソリッド数：", &TJGdata::EntSld4N},
    {u"　　円ソリッド数　　：", &TJGdata::EntSldCN},
    {u"　　円周ソリッド数　：", &TJGdata::EntSldEN},
    {u"　　円環ソリッド１数：", &TJGdata::EntSldON},
    {u"　　円環ソリッド２数：", &TJGdata::EntSldGN},
};

// Sized by kGridColumnCount, so a heading too many does not compile, while one too few would leave
// an empty heading.
constexpr std::u16string_view kGridHeadings[kGridColumnCount] = {u"No", u"指示有無", u"Ｘ座標",
                                                                 u"Ｙ座標", u"指示状態"};

// Status column texts for sta 1..4; anything else shows nothing.
std::u16string_view pointStatusText(int sta) {
    switch (sta) {
        case 1:
            return u"-";
        case 2:
            return u"ln";
        case 3:
            return u"ci";
        case 4:
            return u"ch";
        default:
            return u"";
    }
}

// Table entries by index, tolerating tables shorter than their fixed length (only possible
// after DataFree): a missing entry shows as 0 or empty rather than reading out of bounds.
template <class T>
T entryOr(const std::vector<T>& table, int index, T fallback = T{}) {
    // The negative test must come before the cast, which would turn -1 into a very large index.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return fallback;
    return table[static_cast<std::size_t>(index)];
}

// Collects the memo's lines in the order they are added and holds the decimal separator, so that
// all numbers in the memo are written alike.
class MemoBuilder {
public:
    explicit MemoBuilder(char16_t separator) : separator_(separator) {
        // Only sets memory aside; the number of lines still depends on the add calls.
        lines_.reserve(kMemoLineCount);
    }

    std::u16string num(double v) const { return DblToText(v, separator_); }
    void add(std::u16string line) { lines_.push_back(std::move(line)); }
    // Hands the lines over without copying them. The builder gives up its contents, so this is the
    // last call on it.
    std::vector<std::u16string> take() { return std::move(lines_); }

private:
    char16_t separator_;
    std::vector<std::u16string> lines_;
};

// Writes 44 lines whatever the data holds: 2 for file and angle, 16 group scales, 2 sizes, 20 for
// text types, 1 for the export mode and 3 for the area.
void addHeader(MemoBuilder& memo, const TJGdata& jg) {
    memo.add(u"図面ファイル名：" + jg.ZumenFile);
    memo.add(u"軸角：" + memo.num(jg.Jikukaku) + u"°");
    for (int g = 0; g < 16; ++g) {
        // Read by direct index, unlike the tables in addLayers, so LGrpScale must have entries 0
        // to 15.
        memo.add(u"レイヤグループ[" + tovrek::hexText(g) + u"]：1/" +
                 memo.num(jg.LGrpScale[static_cast<std::size_t>(g)]));
    }
    memo.add(u"図面Ｘサイズ：" + memo.num(jg.ZumenXsize) + u"[mm]");
    memo.add(u"図面Ｙサイズ：" + memo.num(jg.ZumenYsize) + u"[mm]");
    // Text types are numbered from 1, so entry 0 is not listed and Mojisyu must reach index 10.
    // Each type takes two lines, its number and then its measures.
    for (int n = 1; n <= 10; ++n) {
        const TJwwTextType& t = jg.Mojisyu[static_cast<std::size_t>(n)];
        memo.add(u"文字種" + IntToText(n));
        memo.add(u"　W:" + memo.num(t.MjsW) + u"mm " + u"H:" + memo.num(t.MjsH) + u"mm " + u"D:" +
                 memo.num(t.MjsD) + u"mm " + u"色No." + IntToText(t.MjsC));
    }
    memo.add(jg.Zusun ? u"書き出しデータ：【図寸】" : u"書き出しデータ：【実寸】");
    memo.add(u"選択範囲：");
    memo.add(u"　左下点：" + memo.num(jg.AreaX1) + u"，" + memo.num(jg.AreaY1) + u"[mm]");
    memo.add(u"　右上点：" + memo.num(jg.AreaX2) + u"，" + memo.num(jg.AreaY2) + u"[mm]");
}

void addCurrentAttributes(MemoBuilder& memo, const TJGdata& jg) {
    memo.add(u"書込みレイヤグループ：" + IntToText(jg.CurLGrp) + u"(" +
             tovrek::hexText(jg.CurLGrp) + u")");
    memo.add(u"書込みレイヤ：" + IntToText(jg.CurLay) + u"(" + tovrek::hexText(jg.CurLay) + u")");
    memo.add(u"書込み線色　：" + IntToText(jg.CurCol));
    memo.add(u"書込み線種　：" + IntToText(jg.CurLtp));
    memo.add(u"書込み線幅　：" + IntToText(jg.CurWid));
    std::u16string textType = u"書込み文字種：" + IntToText(jg.CurMjs);
    // Types 1 to 10 already have their measures in the header; type 0 is not listed there, so its
    // own size, spacing and colour are added here.
    if (jg.CurMjs == 0) {
        textType += u" W:" + memo.num(jg.CurMjsW) + u" H:" + memo.num(jg.CurMjsH) + u" D:" +
                    memo.num(jg.CurMjsD) + u" 色No." + IntToText(jg.CurMjsC);
    }
    memo.add(std::move(textType));
    memo.add(u"書込み文字フォント：" + jg.CurFont);
}

// Writes each group's line followed by its 16 layers, 272 lines in all. Missing entries keep their
// line, with status 0 and an empty name.
void addLayers(MemoBuilder& memo, const TJGdata& jg) {
    for (int g = 0; g < 16; ++g) {
        memo.add(u"レイヤグループ[" + tovrek::hexText(g) + u"]" + u"【状態：" +
                 IntToText(entryOr(jg.LGrpStat, g)) + u"】" + u"名前：" + entryOr(jg.LGrpName, g));
        for (int l = 0; l < 16; ++l) {
            // The layer tables are flat, 16 entries per group: layer 3 of group 2 is entry 35, and
            // the last is 255.
            const int i = g * 16 + l;
            memo.add(u"　　レイヤ(" + tovrek::hexText(l) + u")" + u"【状態：" +
                     IntToText(entryOr(jg.LayStat, i)) + u"】" + u"名前：" +
                     entryOr(jg.LayName, i));
        }
    }
}

void addCounts(MemoBuilder& memo, const TJGdata& jg) {
    // The total is shown as stored in the data, not summed from the lines that follow.
    memo.add(u"全要素データ数：" + IntToText(jg.EntN));
    for (const CountLine& c : kCountLines)
        memo.add(std::u16string(c.label) + IntToText(jg.*c.count));
}

}  // namespace

// The order of these calls is the order of the display. They give 44, 7, 272 and 16 lines, 339 in
// all, regardless of the drawing.
std::vector<std::u16string> summaryMemoLines(const TJGdata& jg, char16_t decimalSeparator) {
    MemoBuilder memo(decimalSeparator);
    addHeader(memo, jg);
    addCurrentAttributes(memo, jg);
    addLayers(memo, jg);
    addCounts(memo, jg);
    return memo.take();
}

// Row 0 holds the headings, and row r shows point r, so entry 0 of IPoints is never displayed.
std::vector<GridRow> summaryGridRows(const TJGdata& jg, char16_t decimalSeparator) {
    std::vector<GridRow> rows(kGridRowCount);
    for (int c = 0; c < kGridColumnCount; ++c)
        rows[0][static_cast<std::size_t>(c)] = kGridHeadings[c];
    for (int r = 1; r < kGridRowCount; ++r) {
        // If the table is too short, a default point stands in, so the grid keeps its full number
        // of rows.
        const TJwwIndPoint p = entryOr(jg.IPoints, r);
        GridRow& row = rows[static_cast<std::size_t>(r)];
        row[0] = IntToText(r);
        row[1] = p.flg ? u"○" : u"－";
        row[2] = DblToText(p.x, decimalSeparator);
        row[3] = DblToText(p.y, decimalSeparator);
        row[4] = pointStatusText(p.sta);
    }
    return rows;
}

// Both halves get the same separator, so a number looks the same in the memo and in the grid.
Summary makeSummary(const TJGdata& jg, char16_t decimalSeparator) {
    return {summaryMemoLines(jg, decimalSeparator), summaryGridRows(jg, decimalSeparator)};
}

// Joins the memo lines, one blank line and the grid rows, with each line and row ending in a
// newline. The blank line is written even if there are no memo lines.
std::u16string summaryText(const Summary& summary) {
    std::u16string text;
    for (const std::u16string& line : summary.memoLines) text += line + u'\n';
    text += u'\n';
    for (const GridRow& row : summary.gridRows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // The tab goes before every cell but the first. Empty cells keep theirs, so a row
            // without a status ends in a tab and the columns stay aligned.
            if (c) text += u'\t';
            text += row[c];
        }
        text += u'\n';
    }
    return text;
}

}  // namespace tovrek
