// The memo's model: lines, wrapped rows, caret moves, selection and edits.
#include "memo_text.h"

#include <gtest/gtest.h>

#include <map>     // measured characters
#include <random>  // edits at random
#include <string>  // texts
#include <vector>  // rows

namespace {

using tovrek::MemoPosition;
using tovrek::MemoText;
using Move = MemoText::Move;

// Half-width characters 10 pixels, a space 5, everything wider 20, beyond the first plane 30.
int widthOf(char32_t c) {
    // Tested before the ASCII range, which would otherwise give the space 10. The narrow space
    // lets a test tell whether a blank was counted in a row's width.
    if (c == u' ') return 5;
    if (c < 0x80) return 10;
    return c < 0x10000 ? 20 : 30;
}

// asked counts how often each character is measured and is declared before text, whose callback
// writes to it. The callback holds this Memo's address, so a Memo must stay where it was built and
// not be copied.
struct Memo {
    std::map<char32_t, int> asked;
    MemoText text{[this](char32_t c) {
        ++asked[c];
        return widthOf(c);
    }};

    Memo(std::u16string_view content, int wrap) {
        text.setText(content);
        text.setWrapWidth(wrap);
    }

    std::vector<std::u16string> rows() const {
        std::vector<std::u16string> out;
        for (std::size_t i = 0; i < text.rowCount(); ++i) {
            // A row names its line and the columns from begin up to, but not including, end;
            // joined together, a line's rows give the whole line, hanging blanks included.
            const tovrek::MemoRow r = text.row(i);
            out.push_back(text.line(r.line).substr(r.begin, r.end - r.begin));
        }
        return out;
    }
};

using Rows = std::vector<std::u16string>;

TEST(MemoText, SplitsAndJoinsLines) {
    // CR LF, LF and CR each end a line, and the end after "four" opens a fifth, empty one.
    Memo memo(u"one\r\ntwo\nthree\rfour\r\n", MemoText::kNoWrap);
    ASSERT_EQ(memo.text.lineCount(), 5u);
    EXPECT_EQ(memo.text.line(2), u"three");
    EXPECT_EQ(memo.text.line(4), u"");
    EXPECT_EQ(memo.text.text(u"\r\n"), u"one\r\ntwo\r\nthree\r\nfour\r\n");
    // The argument is the length of a line end: 3 + 3 + 5 + 4 letters and four line ends of 2 make
    // 23. Likewise {2, 1} lies at 5 + 5 + 1 = 11.
    EXPECT_EQ(memo.text.textLength(2), 23u);
    EXPECT_EQ(memo.text.offsetOf({2, 1}, 2), 11u);
    EXPECT_EQ(memo.text.positionOfOffset(11, 2), (MemoPosition{2, 1}));
    EXPECT_EQ(memo.text.positionOfOffset(4, 2), (MemoPosition{0, 3})) << "inside a line end";
    EXPECT_EQ(memo.text.positionOfOffset(999, 2), (MemoPosition{4, 0})) << "past the end";
}

TEST(MemoText, WrapsAtBlanksElseBeforeTheCharacterThatNoLongerFits) {
    struct Case {
        const char16_t* text;
        int width;
        Rows rows;
    };
    // At 35 the blank of "abc " just fits, at 30 it hangs over, but a single blank hangs: the next
    // two start a row of their own. "図面" takes 40 of 45 pixels and a third character would need
    // 60. At width 0 a row still takes one character, so the layout moves on, and an empty line
    // keeps one row.
    const Case cases[] = {
        {u"abc def", 35, {u"abc ", u"def"}},
        {u"abc def", 30, {u"abc ", u"def"}},  // the blank hangs past the width
        {u"abc   def", 30, {u"abc ", u"  ", u"def"}},
        {u"abcdefgh", 30, {u"abc", u"def", u"gh"}},
        {u"ab cdefgh", 30, {u"ab ", u"cde", u"fgh"}},
        {u"図面図面", 45, {u"図面", u"図面"}},
        {u"a\U0001F600b", 35, {u"a", u"\U0001F600", u"b"}},  // a pair is never split
        {u"abc", 0, {u"a", u"b", u"c"}},
        {u"", 30, {u""}},
        {u"abc def ghi", MemoText::kNoWrap, {u"abc def ghi"}},
        {u"ab\n\ncd", 10, {u"a", u"b", u"", u"c", u"d"}},
    };
    for (const Case& c : cases) {
        Memo memo(c.text, c.width);
        EXPECT_EQ(memo.rows(), c.rows) << static_cast<int>(memo.text.rowCount());
    }
}

TEST(MemoText, MeasuresEachCharacterOnceAndAgainOnlyWhenAsked) {
    Memo memo(u"aaaa bbbb\naaaa", 20);
    memo.text.setWrapWidth(35);
    // Eight times "a" but one question: the widths are remembered, and the new wrap width uses
    // them again. The line end is not measured at all.
    EXPECT_EQ(memo.asked, (std::map<char32_t, int>{{u' ', 1}, {u'a', 1}, {u'b', 1}}));
    // For when the font changes: the remembered widths are dropped, so "a" is asked about a second
    // time.
    memo.text.remeasure();
    EXPECT_EQ(memo.asked[u'a'], 2);
}

TEST(MemoText, RowsPositionsAndPixelsAgree) {
    Memo memo(u"abc def\n図x", 35);  // rows "abc ", "def", "図x"
    ASSERT_EQ(memo.text.rowCount(), 3u);
    EXPECT_EQ(memo.text.rowOf({0, 3}), 0u);
    EXPECT_EQ(memo.text.rowOf({0, 4}), 1u) << "a row's end is the next row's start";
    EXPECT_EQ(memo.text.rowOf({1, 2}), 2u);
    EXPECT_EQ(memo.text.xOf({0, 6}), 20);
    EXPECT_EQ(memo.text.xOf({1, 1}), 20);
    // 30 for the letters and 5 for the blank: a row's width includes the blank at its end.
    EXPECT_EQ(memo.text.rowWidth(0), 35);
    // Boundaries of "def" lie at 0, 10, 20 and 30 pixels; 14 is nearer to 10 and gives column 5,
    // 16 is nearer to 20 and gives column 6.
    EXPECT_EQ(memo.text.positionAt(1, 14), (MemoPosition{0, 5})) << "nearest boundary";
    EXPECT_EQ(memo.text.positionAt(1, 16), (MemoPosition{0, 6}));
    // Column 4 would already belong to the next row, so a click far to the right stops one column
    // earlier. The last row of a line has no such limit.
    EXPECT_EQ(memo.text.positionAt(0, 999), (MemoPosition{0, 3})) << "stays on a wrapped row";
    EXPECT_EQ(memo.text.positionAt(2, 999), (MemoPosition{1, 2}));
    EXPECT_EQ(memo.text.positionAt(2, -5), (MemoPosition{1, 0}));
    std::vector<int> advances;
    Memo pair(u"a\U0001F600", MemoText::kNoWrap);
    pair.text.rowAdvances(0, advances);
    // One entry per UTF-16 unit: the first half of a pair carries the full width, the second 0, so
    // the sum stays right.
    EXPECT_EQ(advances, (std::vector<int>{10, 30, 0}));
    EXPECT_EQ(pair.text.widestRow(), 40);
}

TEST(MemoText, CaretMoves) {
    struct Case {
        MemoPosition from;
        Move how;
        MemoPosition to;
    };
    // Rows at 35 pixels: "abc ", "def" | "x.y  ", "z" | "" | "a😀"
    const Case cases[] = {
        {{0, 0}, Move::Left, {0, 0}},
        {{1, 0}, Move::Left, {0, 7}},
        {{0, 7}, Move::Right, {1, 0}},
        {{3, 1}, Move::Right, {3, 3}},  // over a pair
        {{3, 3}, Move::Left, {3, 1}},
        {{0, 1}, Move::WordRight, {0, 4}},
        {{0, 4}, Move::WordRight, {0, 7}},
        {{0, 7}, Move::WordRight, {1, 0}},
        {{1, 0}, Move::WordRight, {1, 1}},  // "x", then "."
        {{1, 1}, Move::WordRight, {1, 2}},
        {{0, 6}, Move::WordLeft, {0, 4}},
        {{0, 4}, Move::WordLeft, {0, 0}},
        {{1, 0}, Move::WordLeft, {0, 7}},
        {{0, 5}, Move::RowStart, {0, 4}},
        {{0, 1}, Move::RowEnd, {0, 3}},  // before the hanging blank
        {{0, 5}, Move::RowEnd, {0, 7}},
        {{0, 5}, Move::Up, {0, 1}},
        {{0, 1}, Move::Up, {0, 1}},
        {{0, 2}, Move::Down, {0, 6}},
        {{3, 3}, Move::Down, {3, 3}},
        {{1, 5}, Move::TextStart, {0, 0}},
        {{1, 5}, Move::TextEnd, {3, 3}},
    };
    // A new Memo per case, so no remembered column or selection carries over. Up from {0, 5} keeps
    // 10 pixels and reaches {0, 1}; a move beyond the first or last row leaves the caret in place.
    for (const Case& c : cases) {
        Memo memo(u"abc def\nx.y  z\n\na\U0001F600", 35);
        memo.text.setCaret(c.from, false);
        memo.text.move(c.how, false);
        EXPECT_EQ(memo.text.caret(), c.to) << "from " << c.from.line << ":" << c.from.column
                                           << " move " << static_cast<int>(c.how);
        EXPECT_FALSE(memo.text.hasSelection());
    }
}

TEST(MemoText, UpAndDownKeepTheColumnsPixelsAcrossShortRows) {
    Memo memo(u"abcdef\nab\nabcdef", MemoText::kNoWrap);
    // Column 5 lies at 50 pixels. The row "ab" ends at 20, yet the 50 are remembered, so the next
    // Down returns to column 5 instead of column 2.
    memo.text.setCaret({0, 5}, false);
    memo.text.move(Move::Down, false);
    EXPECT_EQ(memo.text.caret(), (MemoPosition{1, 2}));
    memo.text.move(Move::Down, false);
    EXPECT_EQ(memo.text.caret(), (MemoPosition{2, 5}));
    // Ten rows up is more than there are and stops at the first row. With true the anchor stays at
    // {2, 5}, and the selection is given in text order although the caret is at its front.
    memo.text.move(Move::PageUp, true, 10);
    EXPECT_EQ(memo.text.caret(), (MemoPosition{0, 5}));
    EXPECT_EQ(memo.text.selection(), (std::pair{MemoPosition{0, 5}, MemoPosition{2, 5}}));
}

TEST(MemoText, SelectionAndCopy) {
    Memo memo(u"one two\nthree\nfour", MemoText::kNoWrap);
    memo.text.setCaret({0, 4}, false);
    // Column 4 lies at 35 pixels, halfway between columns 3 and 4 of "four"; the later one is
    // taken, which is why the whole word ends up selected.
    memo.text.move(Move::Down, true);
    memo.text.move(Move::Down, true);
    EXPECT_EQ(memo.text.selectedText(u"\r\n"), u"two\r\nthree\r\nfour");
    // Without extending, Left uses up the selection and does not step one further to column 3.
    memo.text.move(Move::Left, false);
    EXPECT_EQ(memo.text.caret(), (MemoPosition{0, 4})) << "Left collapses to the start";
    memo.text.selectWordAt({1, 2});
    EXPECT_EQ(memo.text.selectedText(u"\n"), u"three");
    // Column 3 is the blank between the words, and a blank is selected by itself.
    memo.text.selectWordAt({0, 3});
    EXPECT_EQ(memo.text.selectedText(u"\n"), u" ");
    memo.text.selectAll();
    EXPECT_EQ(memo.text.selectedText(u"\n"), u"one two\nthree\nfour");
    memo.text.select({0, 0}, {0, 99});
    EXPECT_EQ(memo.text.caret(), (MemoPosition{0, 7})) << "clamped into the text";
    memo.text.setCaret({0, 2}, false);
    Memo pair(u"a\U0001F600", MemoText::kNoWrap);
    pair.text.setCaret({0, 2}, false);
    EXPECT_EQ(pair.text.caret(), (MemoPosition{0, 1})) << "never inside a pair";
}

TEST(MemoText, EditsReplaceTheSelectionAndRewrapOnlyWhatChanged) {
    Memo memo(u"abc def\nghi", 35);
    // Selects "def", the line end and "g"; the first inserted line joins "abc " and the last one
    // is put before "hi".
    memo.text.select({0, 4}, {1, 1});
    memo.text.insert(u"X\r\nY\nZ");
    EXPECT_EQ(memo.text.text(u"|"), u"abc X|Y|Zhi");
    EXPECT_EQ(memo.text.caret(), (MemoPosition{2, 1}));
    EXPECT_EQ(memo.rows(), (Rows{u"abc ", u"X", u"Y", u"Zhi"}));

    // From here the caret moves by the edits alone: to {0, 5} when the lines join, then to {0, 4}
    // once "X" is gone.
    memo.text.setCaret({1, 0}, false);
    memo.text.eraseBackward();  // joins the lines
    EXPECT_EQ(memo.text.text(u"|"), u"abc XY|Zhi");
    memo.text.eraseBackward();
    EXPECT_EQ(memo.text.text(u"|"), u"abc Y|Zhi");
    memo.text.eraseForward();
    EXPECT_EQ(memo.text.text(u"|"), u"abc |Zhi");
    memo.text.eraseForward();  // joins the lines
    EXPECT_EQ(memo.text.text(u"|"), u"abc Zhi");
    memo.text.move(Move::TextEnd, false);
    memo.text.eraseForward();  // nothing after the end
    memo.text.insert(u"\U0001F600");
    memo.text.eraseBackward();  // a pair goes as one
    EXPECT_EQ(memo.text.text(u"|"), u"abc Zhi");
    memo.text.selectAll();
    memo.text.eraseSelection();
    // Even an empty text has one line with one row, so the caret has a place to stand.
    EXPECT_EQ(memo.text.lineCount(), 1u);
    EXPECT_EQ(memo.text.rowCount(), 1u);
}

// An edit lays out again only the rows near it; the rows must be those of a fresh layout.
TEST(MemoText, RowsAfterEditsAreThoseOfAFreshLayout) {
    std::mt19937 random(20261222);
    const std::u16string alphabet = u"ab  c\u56f3\u9762\U0001F600";
    const auto some = [&](std::size_t most) {
        std::u16string text;
        for (std::size_t n = random() % (most + 1); n > 0; --n) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int round = 0; round < 40; ++round) {
        // 0 to 79 pixels: from one character a row up to several.
        const int width = static_cast<int>(random() % 80);
        Memo edited(some(300), width);
        for (int step = 0; step < 50; ++step) {
            const std::size_t length = edited.text.line(0).size();
            const MemoPosition a{0, random() % (length + 1)}, b{0, random() % (length + 1)};
            // Every third step starts with an empty selection, so plain typing and single erasures
            // are tried besides replacing.
            edited.text.select(a, step % 3 == 0 ? a : b);
            if (step % 2 == 0) {
                edited.text.insert(some(12));
            } else {
                edited.text.eraseBackward();
            }
            Memo fresh(edited.text.line(0), width);
            ASSERT_EQ(edited.rows(), fresh.rows()) << "round " << round << " step " << step;
            // The edited text may still remember a wider row that is gone, so its value may be too
            // large but never too small.
            ASSERT_GE(edited.text.widestRow(), fresh.text.widestRow());
        }
    }
}

// A drawing name of a megabyte: rows are counted, the caret moves and edits at its end
// without touching the other lines.
TEST(MemoText, AMegabyteLine) {
    std::u16string name(1 << 20, u'図');
    // A blank at every ninth place gives the wrapping somewhere to break.
    for (std::size_t i = 0; i < name.size(); i += 9) name[i] = u' ';
    std::vector<std::u16string> lines{u"図面ファイル名：" + name};
    for (int i = 0; i < 338; ++i) lines.push_back(u"line");
    Memo memo(u"", 300);
    memo.text.setLines(lines);
    const std::size_t rows = memo.text.rowCount();
    // Twenty units in a row hold at most three blanks and so need at least 17 * 20 + 3 * 5 = 355
    // pixels. At 300, a row therefore holds fewer than 20 units, which gives this lower bound; the
    // 338 short lines add a row each.
    EXPECT_GT(rows, 338u + (1u << 20) / 20);
    memo.text.setCaret({0, memo.text.line(0).size()}, false);
    memo.text.insert(u"x");
    EXPECT_EQ(memo.text.line(0).size(), lines[0].size() + 1);
    EXPECT_EQ(memo.text.line(338), u"line");
    memo.text.move(Move::Down, false);
    EXPECT_EQ(memo.text.caret().line, 1u);
    memo.text.setWrapWidth(MemoText::kNoWrap);
    EXPECT_EQ(memo.text.rowCount(), 339u);
    // The 338 short lines add four letters and a line end each; the 1 is the inserted "x".
    EXPECT_EQ(memo.text.text(u"\n").size(), lines[0].size() + 1 + 338 * 5);
}

}  // namespace
