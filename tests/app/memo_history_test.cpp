// Undo and redo of the memo's edits.
#include "memo_history.h"

#include <gtest/gtest.h>

#include <functional>  // the edits of a case
#include <string>
#include <vector>

namespace {

using tovrek::MemoHistory;
using tovrek::MemoPosition;
using tovrek::MemoText;

struct Memo {
    MemoText text{[](char32_t) { return 10; }};
    MemoHistory history{text};
    explicit Memo(std::u16string_view content) { text.setText(content); }
    std::u16string all() const { return text.text(u"\n"); }
};

// Each case edits step by step; undoing every step gives back each text before it in turn,
// and redoing them all gives the end again.
TEST(MemoHistory, UndoAndRedoWalkBackAndForthThroughTheEdits) {
    using Edit = std::function<void(Memo&)>;
    const struct {
        const char* name;
        std::u16string start;
        std::vector<Edit> edits;  // each one undo step
    } cases[] = {
        {"typing, a line break, pasting over a selection",
         u"abc\ndef",
         {[](Memo& m) {
              m.text.setCaret({0, 1}, false);
              m.history.insert(u"x");
              m.history.insert(u"y");  // typed on: undone with the x
          },
          [](Memo& m) { m.history.insert(u"\n"); },
          [](Memo& m) {
              m.text.select({0, 2}, {2, 2});
              m.history.insert(u"P\r\nQ");
          }}},
        {"erasing across a line end, a pair, and a selection",
         u"ab\ncd𝄞e",
         {[](Memo& m) {
              m.text.setCaret({1, 0}, false);
              m.history.eraseBackward();
          },
          [](Memo& m) {
              m.text.setCaret({0, 4}, false);
              m.history.eraseForward();
          },
          [](Memo& m) {
              m.text.selectAll();
              m.history.eraseSelection();
          }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Memo m(c.start);
        std::vector<std::u16string> before;
        for (const Edit& edit : c.edits) {
            before.push_back(m.all());
            edit(m);
        }
        const std::u16string end = m.all();
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            ASSERT_TRUE(m.history.canUndo());
            m.history.undo();
            EXPECT_EQ(m.all(), *it);
        }
        EXPECT_FALSE(m.history.canUndo());
        for (std::size_t i = 0; i < c.edits.size(); ++i) m.history.redo();
        EXPECT_FALSE(m.history.canRedo());
        EXPECT_EQ(m.all(), end);
    }
}

TEST(MemoHistory, ANewEditForgetsWhatWasUndoneAndTheOldestStepsGo) {
    Memo m(u"");
    m.history.insert(u"a");
    m.history.insert(u" ");
    m.history.insert(u"\n");
    m.history.undo();
    m.history.insert(u"b");  // typed on from "a ": one step with it
    EXPECT_FALSE(m.history.canRedo());
    m.history.undo();
    EXPECT_EQ(m.all(), u"");
    EXPECT_EQ(m.text.caret(), (MemoPosition{0, 0}));

    for (std::size_t i = 0; i < MemoHistory::kMostSteps + 5; ++i) m.history.insert(u"\n");
    std::size_t undone = 0;
    for (; m.history.canUndo(); ++undone) m.history.undo();
    EXPECT_EQ(undone, MemoHistory::kMostSteps);
    EXPECT_EQ(m.text.lineCount(), 6u);
}

TEST(MemoHistory, EditsThatChangeNothingAreNoSteps) {
    Memo m(u"ab");
    m.history.eraseBackward();  // at the start
    m.text.setCaret({0, 2}, false);
    m.history.eraseForward();  // at the end
    m.history.eraseSelection();
    m.history.insert(u"");
    EXPECT_FALSE(m.history.canUndo());
    EXPECT_EQ(m.all(), u"ab");
}

}  // namespace
