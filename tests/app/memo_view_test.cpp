// The memo's view without a toolkit: scroll ranges, the caret kept in view, points, what a
// press, drag and auto-scroll select, the click count, Page Up / Down and the context menu.

#include "memo_view.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "form_layout.h"

namespace tovrek {
inline void PrintTo(const MemoPosition& p, std::ostream* os) {
    *os << "(" << p.line << ", " << p.column << ")";
}
}  // namespace tovrek

namespace {

using tovrek::MemoCaretReturn;
using tovrek::MemoClickCounter;
using tovrek::MemoCommand;
using tovrek::MemoPosition;
using tovrek::MemoSelectBy;
using tovrek::MemoView;
using tovrek::MemoViewSettings;

constexpr int kAdvance = 10;  // every character
constexpr int kRow = 10;

// A box of 104 x 51 pixels: 100 pixels (ten characters) of text between the margins, five
// whole rows below the top margin.
MemoViewSettings settings(bool wraps = true,
                          MemoCaretReturn caretReturn = MemoCaretReturn::AtTheEdge) {
    return {.marginLeft = 2,
            .marginTop = 1,
            .marginRight = 2,
            .caretWidth = 1,
            .caretReturn = caretReturn,
            .wraps = wraps};
}

struct View {
    MemoView view;
    explicit View(std::u16string_view text, MemoViewSettings s = settings())
        : view([](char32_t) { return kAdvance; }, s) {
        view.setRowHeight(kRow);
        view.setViewport(104, 51);
        view.setText(text);
    }
    // A point just right of the position, halfway down its row.
    std::pair<int, int> pointOf(MemoPosition p) const {
        const auto [x, y] = view.pointOf(p);
        return {static_cast<int>(x) + 1, static_cast<int>(y) + kRow / 2};
    }
    void press(MemoPosition p, MemoSelectBy by, bool extend = false) {
        const auto [x, y] = pointOf(p);
        view.press(x, y, by, extend);
    }
    bool drag(MemoPosition p) {
        const auto [x, y] = pointOf(p);
        return view.dragTo(x, y);
    }
    std::pair<MemoPosition, MemoPosition> selection() const { return view.text().selection(); }
};

std::u16string numberedLines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u'\n';
        for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
    }
    return text;
}

TEST(MemoView, ScrollRangesAndClamping) {
    View v(numberedLines(20));
    EXPECT_EQ(v.view.textWidth(), 100);
    EXPECT_EQ(v.view.pageRows(), 5u);
    EXPECT_EQ(v.view.maxTopRow(), 15u) << "the last row at the bottom";
    EXPECT_EQ(v.view.maxXOffset(), 0) << "wrapped rows never scroll sideways";
    EXPECT_TRUE(v.view.scrollTo(100, 50));
    EXPECT_EQ(v.view.topRow(), 15u);
    EXPECT_EQ(v.view.xOffset(), 0);
    EXPECT_FALSE(v.view.scrollRows(1)) << "nothing further down";
    EXPECT_TRUE(v.view.scrollRows(-100));
    EXPECT_EQ(v.view.topRow(), 0u);

    v.view.scrollTo(15, 0);
    v.view.text().setText(u"a\nb\nc\nd\ne\nf\ng");
    EXPECT_TRUE(v.view.fit());
    EXPECT_EQ(v.view.topRow(), 2u) << "a shorter text pulls the view back";

    // A box lower than a row still shows one; an empty one too.
    v.view.setViewport(0, 0);
    EXPECT_EQ(v.view.pageRows(), 1u);
    EXPECT_EQ(v.view.textWidth(), 0);

    // Unwrapped, the widest row and the caret after it fit.
    View wide(u"0123456789012345\nab", settings(false));
    EXPECT_EQ(wide.view.maxXOffset(), 160 + 1 - 100);
    EXPECT_EQ(wide.view.text().rowCount(), 2u);
}

TEST(MemoView, AWidthChangeRewrapsAndKeepsTheTopTextInView) {
    std::u16string words;
    for (int i = 0; i < 20; ++i) words += u"abcd ";
    View v(words + u"\nlast");
    const std::size_t rows = v.view.text().rowCount();
    v.view.scrollTo(4, 0);
    const MemoPosition top = {0, v.view.text().row(4).begin};
    v.view.setViewport(54, 51);  // half as wide
    EXPECT_GT(v.view.text().rowCount(), rows);
    EXPECT_EQ(v.view.text().row(v.view.topRow()).line, top.line);
    EXPECT_EQ(v.view.text().row(v.view.topRow()).begin, top.column);
    v.view.remeasure();
    EXPECT_EQ(v.view.text().row(v.view.topRow()).begin, top.column);

    v.view.setWraps(false);
    EXPECT_EQ(v.view.text().rowCount(), 2u);
    EXPECT_EQ(v.view.topRow(), 0u);
}

TEST(MemoView, TheCaretComesIntoViewByRowsAndSidewaysAsThePlatformSays) {
    View v(numberedLines(20));
    v.view.text().setCaret({12, 0}, false);
    EXPECT_TRUE(v.view.keepCaretInView());
    EXPECT_EQ(v.view.topRow(), 8u) << "just far enough: the caret's row at the bottom";
    EXPECT_FALSE(v.view.keepCaretInView());
    v.view.text().setCaret({3, 0}, false);
    EXPECT_TRUE(v.view.keepCaretInView());
    EXPECT_EQ(v.view.topRow(), 3u) << "at the top";

    // Forty characters on one unwrapped line, the view 100 pixels wide.
    const std::u16string line(40, u'x');
    const struct {
        MemoCaretReturn caretReturn;
        std::size_t column;
        int from, expected;
    } cases[] = {
        {MemoCaretReturn::AtTheEdge, 25, 0, 151},     // the caret just inside the right edge
        {MemoCaretReturn::AThirdInside, 25, 0, 184},  // a third of the width further
        {MemoCaretReturn::AtTheEdge, 5, 200, 50},    {MemoCaretReturn::AThirdInside, 5, 200, 17},
        {MemoCaretReturn::AThirdInside, 1, 200, 0},   // not past the start
        {MemoCaretReturn::AThirdInside, 40, 0, 301},  // not past the end
        {MemoCaretReturn::AThirdInside, 12, 50, 50},  // in view: stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        View w(line, settings(false, c.caretReturn));
        w.view.scrollTo(0, c.from);
        w.view.text().setCaret({0, c.column}, false);
        w.view.keepCaretInView();
        EXPECT_EQ(w.view.xOffset(), c.expected);
    }
}

TEST(MemoView, PointsAndPositionsAgree) {
    View v(numberedLines(20));
    v.view.scrollTo(5, 0);
    const auto [x, y] = v.view.pointOf({7, 1});
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(12LL, 21LL));
    EXPECT_EQ(v.view.positionAt(12, 21), (MemoPosition{7, 1}));
    EXPECT_EQ(v.view.positionAt(16, 30), (MemoPosition{7, 1})) << "nearest boundary, same row";
    EXPECT_EQ(v.view.positionAt(-50, 0), (MemoPosition{4, 0})) << "above: the row before";
    EXPECT_EQ(v.view.positionAt(500, 10000), (MemoPosition{19, 2})) << "clamped into the text";
    EXPECT_EQ(v.view.pointOf({2, 0}).y, 1 - 3 * kRow) << "rows above the view stand above it";

    EXPECT_TRUE(v.view.outside(-1, 10));
    EXPECT_TRUE(v.view.outside(10, 51));
    EXPECT_FALSE(v.view.outside(0, 0));
    EXPECT_FALSE(v.view.outside(103, 50));
}

TEST(MemoView, RowsCrossingAnArea) {
    View v(numberedLines(20));
    v.view.scrollTo(5, 0);
    const struct {
        int top, bottom;
        std::size_t first, end;
    } cases[] = {
        {0, 51, 5, 10},    // the whole box: five rows
        {0, 55, 5, 11},    // and part of the row below it
        {0, 1, 5, 5},      // the top margin alone
        {11, 12, 6, 7},    // one line of pixels
        {10, 21, 5, 7},    // the last line of one row to the last of the next
        {-40, 5, 5, 6},    // above the box counts from its top
        {0, 1000, 5, 20},  // not past the text's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(v.view.rowsCrossing(c.top, c.bottom), std::make_pair(c.first, c.end));
    }
}

TEST(MemoView, TheSelectionInEachRowAndTheLineEndOnlyAfterALinesLastRow) {
    // "aaaa bbbb cccc" wraps after "aaaa bbbb " (ten characters fit).
    View v(u"aaaa bbbb cccc\nxy\nz");
    ASSERT_EQ(v.view.text().rowCount(), 4u);
    v.view.text().select({0, 7}, {1, 1});
    const struct {
        std::size_t row, from, to;
        bool lineEnd;
    } cases[] = {
        {0, 7, 10, false},  // wraps: no line end in this row
        {1, 10, 14, true},
        {2, 0, 1, false},
        {3, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto selected = v.view.rowSelection(c.row);
        EXPECT_EQ(std::make_tuple(selected.from, selected.to, selected.lineEnd),
                  std::make_tuple(c.from, c.to, c.lineEnd));
    }
    v.view.text().select({1, 2}, {2, 0});  // the line end alone
    const auto end = v.view.rowSelection(2);
    EXPECT_EQ(end.from, end.to);
    EXPECT_TRUE(end.lineEnd);
}

TEST(MemoView, PressAndDragSelectByCharactersWordsAndLines) {
    View v(u"alpha beta\nsecond line\nthird");
    v.view.setViewport(304, 51);  // unwrapped by width: one row a line

    v.press({0, 2}, MemoSelectBy::Characters);
    EXPECT_FALSE(v.view.text().hasSelection());
    EXPECT_TRUE(v.drag({1, 3}));
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 2}, MemoPosition{1, 3}));
    EXPECT_FALSE(v.drag({1, 3})) << "the same place changes nothing";
    v.view.release();
    EXPECT_FALSE(v.drag({0, 0})) << "no drag without the button";
    v.press({0, 8}, MemoSelectBy::Characters, /*extend=*/true);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 2}, MemoPosition{0, 8}));

    v.press({0, 7}, MemoSelectBy::Words);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 6}, MemoPosition{0, 10}));
    v.drag({1, 8});
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 6}, MemoPosition{1, 11}));
    v.drag({0, 1});
    EXPECT_EQ(v.view.text().anchor(), (MemoPosition{0, 10})) << "the word's far end holds";
    EXPECT_EQ(v.view.text().caret(), (MemoPosition{0, 0}));

    v.press({1, 3}, MemoSelectBy::Lines);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{1, 0}, MemoPosition{2, 0}))
        << "the whole line with its line end";
    v.drag({0, 2});
    EXPECT_EQ(v.view.text().anchor(), (MemoPosition{2, 0}));
    EXPECT_EQ(v.view.text().caret(), (MemoPosition{0, 0}));
    v.drag({2, 1});
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{1, 0}, MemoPosition{2, 5}))
        << "the last line has no line end";
}

TEST(MemoView, DraggingOutsideScrollsStepByStepUntilTheEnd) {
    View v(numberedLines(20));
    v.press({0, 0}, MemoSelectBy::Characters);
    EXPECT_FALSE(v.view.autoScroll()) << "the pointer is inside";
    v.view.dragTo(20, 60);  // below the box
    v.view.keepCaretInView();
    std::size_t top = v.view.topRow();
    EXPECT_GT(top, 0u);
    int ticks = 0;
    while (v.view.autoScroll()) {
        v.view.keepCaretInView();
        EXPECT_GT(v.view.topRow(), top);
        top = v.view.topRow();
        ASSERT_LT(++ticks, 20);
    }
    EXPECT_EQ(v.view.topRow(), v.view.maxTopRow());
    EXPECT_EQ(v.view.text().anchor(), (MemoPosition{0, 0}));
    EXPECT_EQ(v.view.text().caret().line, 19u);
    v.view.release();
    EXPECT_FALSE(v.view.autoScroll()) << "it stops with the button";
}

TEST(MemoView, ClicksCountToThree) {
    const MemoClickCounter::Limits limits{500, 4, 4};
    const struct {
        const char* name;
        long long ms;
        int x;
        bool doubleClick, extend;
        MemoSelectBy by;
    } runs[][3] = {
        {{"click", 0, 10, false, false, MemoSelectBy::Characters},
         {"double", 100, 10, true, false, MemoSelectBy::Words},
         {"third", 300, 13, false, false, MemoSelectBy::Lines}},
        {{"double", 0, 10, true, false, MemoSelectBy::Words},
         {"too late", 500, 10, false, false, MemoSelectBy::Characters},
         {"after that", 510, 10, false, false, MemoSelectBy::Characters}},
        {{"double", 0, 10, true, false, MemoSelectBy::Words},
         {"too far", 10, 15, false, false, MemoSelectBy::Characters},
         {"double", 20, 10, true, false, MemoSelectBy::Words}},
        {{"double", 0, 10, true, false, MemoSelectBy::Words},
         {"with Shift", 10, 10, false, true, MemoSelectBy::Characters},
         {"click", 20, 10, false, false, MemoSelectBy::Characters}},
        {{"double", 0, 10, true, false, MemoSelectBy::Words},
         {"third", 10, 10, false, false, MemoSelectBy::Lines},
         {"fourth", 20, 10, false, false, MemoSelectBy::Characters}},
    };
    for (const auto& run : runs) {
        MemoClickCounter clicks;
        for (const auto& c : run) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(clicks.press(c.ms, c.x, 0, c.doubleClick, c.extend, limits), c.by);
        }
    }
    // The view counts its own clicks: a double click takes the word, a third the line.
    View v(u"one two\nthree");
    const auto [x, y] = v.pointOf({0, 5});
    EXPECT_EQ(v.view.click(x, y, 0, true, false, limits), MemoSelectBy::Words);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 4}, MemoPosition{0, 7}));
    EXPECT_EQ(v.view.click(x, y, 100, false, false, limits), MemoSelectBy::Lines);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 0}, MemoPosition{1, 0}));
    v.view.release();
}

TEST(MemoView, PageKeysMoveTheViewAndTheCaretByAPage) {
    View v(numberedLines(30));
    v.view.page(/*down=*/true, /*extend=*/false);
    EXPECT_EQ(v.view.topRow(), 5u);
    EXPECT_EQ(v.view.text().caret().line, 5u);
    v.view.page(true, /*extend=*/true);
    EXPECT_EQ(v.view.topRow(), 10u);
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{5, 0}, MemoPosition{10, 0}));
    v.view.page(false, false);
    v.view.page(false, false);
    v.view.page(false, false);
    EXPECT_EQ(v.view.topRow(), 0u);
    EXPECT_EQ(v.view.text().caret(), (MemoPosition{0, 0}));
}

TEST(MemoView, TheMenuOffersWhatApplies) {
    namespace form = tovrek::form;
    View v(u"");
    auto enabled = [&](bool clipboard) {
        std::vector<bool> states;
        for (const auto& item : tovrek::memoMenu(v.view, clipboard)) states.push_back(item.enabled);
        return states;
    };
    const auto items = tovrek::memoMenu(v.view, false);
    ASSERT_EQ(items.size(), 6u);
    const std::u16string_view captions[] = {form::kMemoMenuUndo,   form::kMemoMenuCut,
                                            form::kMemoMenuCopy,   form::kMemoMenuPaste,
                                            form::kMemoMenuDelete, form::kMemoMenuSelectAll};
    const MemoCommand commands[] = {MemoCommand::Undo,   MemoCommand::Cut,
                                    MemoCommand::Copy,   MemoCommand::Paste,
                                    MemoCommand::Delete, MemoCommand::SelectAll};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].caption, captions[i]);
        EXPECT_EQ(items[i].command, commands[i]);
        EXPECT_EQ(items[i].separatorBefore, i == 1 || i == 5) << "undo | edit | select all";
    }
    EXPECT_EQ(enabled(false), (std::vector<bool>{false, false, false, false, false, false}));
    EXPECT_EQ(enabled(true), (std::vector<bool>{false, false, false, true, false, false}));

    v.view.history().insert(u"one two");
    EXPECT_EQ(enabled(false), (std::vector<bool>{true, false, false, false, false, true}));
    v.view.text().select({0, 0}, {0, 3});
    EXPECT_EQ(enabled(false), (std::vector<bool>{true, true, true, false, true, true}));

    v.view.setText(u"new");
    EXPECT_FALSE(tovrek::memoMenu(v.view, false)[0].enabled) << "a new text has no undo";
}

struct FakeClipboard final : tovrek::MemoClipboard {
    std::u16string held;
    std::u16string text() const override { return held; }
    void setText(std::u16string_view text) override { held = text; }
};

TEST(MemoView, CommandsEditThroughTheHistoryAndTheClipboard) {
    const struct {
        const char* name;
        MemoCommand command;
        bool selected;
        std::u16string clipboard;
        bool changes;
        std::u16string textAfter, clipboardAfter;
    } cases[] = {
        {"cut", MemoCommand::Cut, true, u"", true, u"abf", u"cd\r\ne"},
        {"cut without a selection", MemoCommand::Cut, false, u"x", false, u"abcd\nef", u"x"},
        {"copy", MemoCommand::Copy, true, u"", false, u"abcd\nef", u"cd\r\ne"},
        {"copy without a selection", MemoCommand::Copy, false, u"x", false, u"abcd\nef", u"x"},
        {"paste over the selection", MemoCommand::Paste, true, u"P\r\nQ", true, u"abP\nQf",
         u"P\r\nQ"},
        {"paste nothing", MemoCommand::Paste, true, u"", false, u"abcd\nef", u""},
        {"delete", MemoCommand::Delete, true, u"x", true, u"abf", u"x"},
        {"delete without a selection", MemoCommand::Delete, false, u"", false, u"abcd\nef", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoViewSettings windows = settings();
        windows.lineEnd = u"\r\n";
        View v(u"abcd\nef", windows);
        if (c.selected) v.view.text().select({0, 2}, {1, 1});
        FakeClipboard clipboard;
        clipboard.held = c.clipboard;
        EXPECT_EQ(v.view.run(c.command, clipboard), c.changes);
        EXPECT_EQ(v.view.text().text(u"\n"), c.textAfter);
        EXPECT_EQ(clipboard.held, c.clipboardAfter);
        if (c.changes) {
            EXPECT_TRUE(v.view.run(MemoCommand::Undo, clipboard));
            EXPECT_EQ(v.view.text().text(u"\n"), u"abcd\nef") << "undone";
        }
    }
    View v(u"abc");
    FakeClipboard clipboard;
    EXPECT_TRUE(v.view.run(MemoCommand::SelectAll, clipboard));
    EXPECT_EQ(v.selection(), std::make_pair(MemoPosition{0, 0}, MemoPosition{0, 3}));
}

}  // namespace
