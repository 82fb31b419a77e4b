// Undo and redo of the memo's edits.
#include "memo_history.h"

#include <gtest/gtest.h>

#include <functional>  // the edits of a case
#include <iterator>    // std::size
#include <random>      // random edits
#include <string>
#include <vector>

namespace {

using tovrek::MemoHistory;
using tovrek::MemoPosition;
using tovrek::MemoText;

// The history edits the text it was given, so a caret or selection set through text decides where
// the next history call acts. text is declared first because history is built from it. The width
// of 10 per character plays no part in these tests.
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
    // The first case runs from "abc\ndef" over "axybc\ndef" and "axy\nbc\ndef" to "axP\nQf". The
    // second runs from "ab\ncd𝄞e" over "abcd𝄞e" and "abcde" to the empty text.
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
              // Column 4 of the joined line lies before 𝄞, which takes two UTF-16 units; both must
              // go, and come back, together.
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
        // The text as it stood before each step; undo must meet these from the last to the first.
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
        // Nothing left after exactly as many undos as edits proves that each edit made one step,
        // the two typed letters included.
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
    // Takes back the line break alone, which is a step of its own, and leaves "a " with the typing
    // step still open to more letters.
    m.history.undo();
    m.history.insert(u"b");  // typed on from "a ": one step with it
    EXPECT_FALSE(m.history.canRedo());
    // "a", the blank and "b" form one step, so a single undo empties the text and returns the
    // caret to its start.
    m.history.undo();
    EXPECT_EQ(m.all(), u"");
    EXPECT_EQ(m.text.caret(), (MemoPosition{0, 0}));

    // Line breaks never merge, so this makes five steps more than are kept. The five oldest are
    // dropped, their line breaks can't be undone, and 5 + 1 = 6 lines remain.
    for (std::size_t i = 0; i < MemoHistory::kMostSteps + 5; ++i) m.history.insert(u"\n");
    std::size_t undone = 0;
    for (; m.history.canUndo(); ++undone) m.history.undo();
    EXPECT_EQ(undone, MemoHistory::kMostSteps);
    EXPECT_EQ(m.text.lineCount(), 6u);
}

TEST(MemoHistory, TheListenerHearsWhatEachChangeRemovedAndInserted) {
    // Holds copies of the texts, so the records stay valid after the listener has returned.
    struct Heard {
        MemoPosition from;
        std::u16string removed, inserted;
        bool operator==(const Heard&) const = default;
    };
    Memo m(u"ab\ncd");
    std::vector<Heard> heard;
    m.history.setChangeListener([&](const tovrek::MemoChange& c) {
        heard.push_back({c.from, std::u16string(c.removed), std::u16string(c.inserted)});
    });
    m.text.setCaret({1, 0}, false);
    // Joins the lines to "abcd"; the change is reported from {0, 2}, where the removed line end
    // stood, not from the caret.
    m.history.eraseBackward();
    m.text.select({0, 1}, {0, 3});
    m.history.insert(u"X\r\nY");
    // An undo is reported like an edit, with removed and inserted exchanged; the redo repeats the
    // first report.
    m.history.undo();
    m.history.redo();
    m.history.eraseSelection();  // nothing selected: no change
    const std::vector<Heard> expected = {
        {{0, 2}, u"\n", u""},
        {{0, 1}, u"bc", u"X\nY"},  // line ends as the text keeps them
        {{0, 1}, u"X\nY", u"bc"},
        {{0, 1}, u"bc", u"X\nY"},
    };
    EXPECT_TRUE(heard == expected);
    EXPECT_EQ(m.all(), u"aX\nYd");
}

TEST(MemoHistory, EditsThatChangeNothingAreNoSteps) {
    Memo m(u"ab");
    m.history.eraseBackward();  // at the start
    m.text.setCaret({0, 2}, false);
    m.history.eraseForward();  // at the end
    m.history.eraseSelection();
    m.history.insert(u"");
    // An empty step would cost the user an undo without visible effect, so these four calls must
    // record none.
    EXPECT_FALSE(m.history.canUndo());
    EXPECT_EQ(m.all(), u"ab");
}

}  // namespace

namespace {

// Random edits of every kind, fewer than the steps kept: undoing them all gives the first
// text back, redoing them all the last.
TEST(MemoHistory, RandomEditsUndoAndRedoExactly) {
    // Holds a surrogate pair, a blank and an empty line, so that random places meet the special
    // cases early.
    const std::u16string start = u"ab\n𝄞 cd\n\nef gh";
    const std::u16string pieces[] = {u"q", u" ", u"𝄞", u"\n", u"x\r\ny", u"語", u""};
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must not be 0; the + 1 below makes a line's end a possible column
        // and keeps an empty line valid.
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        auto somewhere = [&](const Memo& m) {
            const std::size_t line = pick(m.text.lineCount());
            return MemoPosition{line, pick(m.text.line(line).size() + 1)};
        };
        Memo m(start);
        // Every change heard, applied to a copy, keeps the copy equal to the text.
        std::u16string heard = start;
        m.history.setChangeListener([&](const tovrek::MemoChange& c) {
            // Line ends count as one unit, as in the copy's "\n". The text in front of the change
            // is the same before and after it, so the offset fits the copy at either moment.
            const std::size_t at = m.text.offsetOf(c.from, 1);
            // A failed assertion leaves just the listener; the copy then misses the change, and
            // the comparison after the edits can catch it.
            ASSERT_EQ(heard.substr(at, c.removed.size()), c.removed);
            heard.replace(at, c.removed.size(), c.inserted);
        });
        // At most 60 steps arise; the history must keep that many, or undoing could not reach the
        // first text.
        for (int i = 0; i < 60; ++i) {
            if (pick(3) == 0) m.text.select(somewhere(m), somewhere(m));
            switch (pick(5)) {
                case 0:
                    m.history.eraseBackward();
                    break;
                case 1:
                    m.history.eraseForward();
                    break;
                case 2:
                    m.history.eraseSelection();
                    break;
                default:
                    m.history.insert(pieces[pick(std::size(pieces))]);
                    break;
            }
        }
        const std::u16string end = m.all();
        // Checked three times, since undo and redo must report their changes as faithfully as the
        // edits did.
        ASSERT_EQ(heard, end);
        while (m.history.canUndo()) m.history.undo();
        ASSERT_EQ(m.all(), start);
        ASSERT_EQ(heard, start);
        while (m.history.canRedo()) m.history.redo();
        ASSERT_EQ(m.all(), end);
        ASSERT_EQ(heard, end);
    }
}

}  // namespace
