// The memo box on its own: typing, undo, keys, clipboard, mouse, wrapping, scrolling, the
// context menu and input methods.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <QWheelEvent>
#include <functional>
#include <iterator>  // std::size
#include <memory>
#include <random>
#include <vector>

#include "memo_box.h"
#include "memo_box_accessible.h"
#include "memo_history.h"

using tovrek::MemoPosition;

// GoogleTest looks for PrintTo in the namespace of the printed type. That is the global one in a
// usual Qt build, but Qt can be built inside a namespace, and these macros follow either way.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tovrek {
inline void PrintTo(const MemoPosition& p, std::ostream* os) {
    *os << "(" << p.line << ", " << p.column << ")";
}
}  // namespace tovrek

namespace {

// GoogleTest makes a new fixture for each test, so no text, selection or undo step passes from one
// test to the next. Within a test the box is shared, also by the cases of a table.
class MemoBoxTest : public ::testing::Test {
protected:
    std::unique_ptr<QtMemoBox> box = std::make_unique<QtMemoBox>();

    // The font size is set in pixels so that row heights do not follow the screen's resolution. A
    // failed ASSERT in here keeps the test body from running, so the tests can count on a box that
    // is shown, active and focused.
    void SetUp() override {
        QFont font = box->font();
        font.setPixelSize(13);
        box->setFont(font);
        box->resize(240, 120);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        box->setFocus();
    }

    const tovrek::MemoText& memo() const { return box->model(); }
    // The text goes in first, because the caret position is meant for the new text.
    void setText(const QString& text, MemoPosition caret) {
        box->setText(text);
        box->setCaret(caret);
    }
    // The middle of the character after the position, in the viewport.
    QPoint pointOf(MemoPosition p) const {
        // The row is counted from the first one in view, so the position must be scrolled into
        // view for the point to hit it. The text begins 2 pixels from the left and 1 from the top.
        // One more pixel to the right keeps the point close to p, so that a click there gives p
        // and not the next column.
        const auto row = static_cast<int>(memo().rowOf(p) - box->firstVisibleRow());
        return {2 + memo().xOf(p) + 1, 1 + row * box->rowHeight() + box->rowHeight() / 2};
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // In a scroll area, mouse events arrive at the viewport and positions count from its
        // corner. The event is sent, not posted, so its effect can be checked as soon as this
        // returns.
        QWidget* view = box->viewport();
        // A move names no button as its cause, while the buttons held are passed separately.
        // Callers therefore give LeftButton for a press or a drag and NoButton for the release,
        // when nothing is held any more.
        QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
        QApplication::sendEvent(view, &e);
    }
    // Whether the box took the key, or left it to the window.
    bool keyTaken(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        // A key event starts out accepted, so false means that it was ignored on the way. The box
        // has no parent here that could take the key in its place.
        QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(box.get(), &e);
        return e.isAccepted();
    }
};

TEST_F(MemoBoxTest, KeysEditTheText) {
    using Keys = std::function<void(QWidget*)>;
    const struct {
        const char* name;
        QString text;
        MemoPosition caret;
        Keys keys;
        QString expected;
        MemoPosition caretAfter;
    } cases[] = {
        {"typing", "ab", {0, 1}, [](QWidget* w) { QTest::keyClicks(w, "xy"); }, "axyb", {0, 3}},
        {"Backspace",
         "abc",
         {0, 1},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); },
         "bc",
         {0, 0}},
        {"Delete",
         "abc",
         {0, 1},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Delete); },
         "ac",
         {0, 1}},
        {"Enter makes a line",
         "ab",
         {0, 1},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
         "a\nb",
         {1, 0}},
        {"keypad Enter too",
         "ab",
         {0, 2},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); },
         "ab\n",
         {1, 0}},
        {"Backspace joins lines",
         "a\nb",
         {1, 0},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); },
         "ab",
         {0, 1}},
        {"Shift+Left selects, typing replaces",
         "abc",
         {0, 3},
         [](QWidget* w) {
             // From column 3 the caret goes to 1 while the anchor stays, which selects "bc"; the
             // typed Z takes its place.
             QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClicks(w, "Z");
         },
         "aZ",
         {0, 2}},
        {"Ctrl+A, then typing replaces all",
         "abc\ndef",
         {0, 1},
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(w, "q");
         },
         "q",
         {0, 1}},
        {"Ctrl+Backspace erases a word",
         "foo bar",
         {0, 7},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace, Qt::ControlModifier); },
         "foo ",
         {0, 4}},
        {"Ctrl+Z undoes the typing, Ctrl+Y redoes it",
         "ab",
         {0, 2},
         [](QWidget* w) {
             // The text grows to "abcd" and an empty second line. The first Ctrl+Z takes back the
             // line break, the second takes back typing, and Ctrl+Y returns that typing, so only
             // the line break stays undone. The result is the same whether "cd" is one step or
             // two.
             QTest::keyClicks(w, "cd");
             QTest::keyClick(w, Qt::Key_Return);
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
         },
         "abcd",
         {0, 4}},
        {"Ctrl+Shift+Z redoes",
         "ab",
         {0, 2},
         [](QWidget* w) {
             QTest::keyClicks(w, "c");
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         },
         "abc",
         {0, 3}},
        {"Ctrl+Tab types a tab",
         "ab",
         {0, 1},
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier); },
         "a\tb",
         {0, 2}},
        {"Ctrl+Home, Ctrl+End, Shift+Up",
         "one\ntwo\nthree",
         {1, 1},
         [](QWidget* w) {
             // After "<" is typed at the start, Ctrl+End goes to {2, 5} and Shift+Up to the end of
             // "two", {1, 3}. What is selected is the line break and "three", so Delete removes
             // the last line as a whole.
             QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClicks(w, "<");
             QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_Up, Qt::ShiftModifier);
             QTest::keyClick(w, Qt::Key_Delete);
         },
         "<one\ntwo",
         {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one box, so each sets both text and caret and does not depend on what
        // the case before it left.
        setText(c.text, c.caret);
        c.keys(box.get());
        EXPECT_EQ(box->text(), c.expected);
        EXPECT_EQ(memo().caret(), c.caretAfter);
    }
}

TEST_F(MemoBoxTest, EscTabAndMnemonicsAreLeftToTheWindow) {
    setText("ab", {0, 1});
    EXPECT_FALSE(keyTaken(Qt::Key_Escape, Qt::NoModifier));
    // Alt+Y carries the text "y" like the plain key, so the box has to go by the modifier and not
    // by the text. Taking it would keep the window from seeing its mnemonic.
    EXPECT_FALSE(keyTaken(Qt::Key_Y, Qt::AltModifier, "y"));
    EXPECT_FALSE(keyTaken(Qt::Key_Left, Qt::MetaModifier));
    EXPECT_TRUE(keyTaken(Qt::Key_Y, Qt::NoModifier, "y"));
    // This also shows that the refused keys did nothing: had Meta+Left moved the caret, the y
    // would stand before the a.
    EXPECT_EQ(box->text(), "ayb");
}

TEST_F(MemoBoxTest, ClipboardKeys) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString clipboardAfter;
        QString textAfter;
    } cases[] = {
        {"Ctrl+C copies", Qt::Key_C, Qt::ControlModifier, "cd\nef", "abcd\nefgh"},
        {"Ctrl+Insert copies", Qt::Key_Insert, Qt::ControlModifier, "cd\nef", "abcd\nefgh"},
        {"Ctrl+X cuts", Qt::Key_X, Qt::ControlModifier, "cd\nef", "abgh"},
        {"Shift+Delete cuts", Qt::Key_Delete, Qt::ShiftModifier, "cd\nef", "abgh"},
        {"Ctrl+V pastes over the selection", Qt::Key_V, Qt::ControlModifier, "P1\nP2",
         "abP1\nP2gh"},
        {"Shift+Insert pastes", Qt::Key_Insert, Qt::ShiftModifier, "P1\nP2", "abP1\nP2gh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->setText("abcd\nefgh");
        box->setCaret({0, 2});
        // The selection runs over the line end, from {0, 2} to {1, 2}, and is "cd\nef". Cutting it
        // joins the rest of both lines to "abgh".
        box->setCaret({1, 2}, /*extend=*/true);
        // Filled again for each case, because the copying and cutting cases replace it. In the
        // pasting cases it must come out unchanged.
        clipboard->setText("P1\nP2");
        QTest::keyClick(box.get(), c.key, c.modifiers);
        EXPECT_EQ(clipboard->text(), c.clipboardAfter);
        EXPECT_EQ(box->text(), c.textAfter);
    }
}

TEST_F(MemoBoxTest, MouseClickDragShiftClickAndDoubleClick) {
    setText("alpha beta gamma\nsecond line", {0, 0});
    mouse(QEvent::MouseButtonPress, pointOf({0, 6}), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pointOf({0, 6}), Qt::NoButton);
    EXPECT_EQ(memo().caret(), (MemoPosition{0, 6}));
    EXPECT_FALSE(memo().hasSelection());

    mouse(QEvent::MouseButtonPress, pointOf({0, 2}), Qt::LeftButton);
    mouse(QEvent::MouseMove, pointOf({1, 3}), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pointOf({1, 3}), Qt::NoButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 2}, MemoPosition{1, 3}));

    // Shift keeps the anchor and moves only the caret. The anchor {0, 2} comes from the drag
    // above, so these steps depend on their order.
    mouse(QEvent::MouseButtonPress, pointOf({0, 11}), Qt::LeftButton, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, pointOf({0, 11}), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 2}, MemoPosition{0, 11}));

    // Column 7 lies inside "beta", which takes up columns 6 to 10, the end not included. The blank
    // after it is not selected.
    mouse(QEvent::MouseButtonDblClick, pointOf({0, 7}), Qt::LeftButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 6}, MemoPosition{0, 10}));
    // Dragging on from a double click selects whole words, either way.
    mouse(QEvent::MouseMove, pointOf({0, 12}), Qt::LeftButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 6}, MemoPosition{0, 16}));
    // Going back past the word, the anchor has to change sides to its end, column 10, so that
    // "beta" stays selected while the caret goes to the start of "alpha". The selection is given
    // in text order, whichever end the caret is at.
    mouse(QEvent::MouseMove, pointOf({0, 1}), Qt::LeftButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 0}, MemoPosition{0, 10}));
    mouse(QEvent::MouseButtonRelease, pointOf({0, 1}), Qt::NoButton);
}

TEST_F(MemoBoxTest, TripleClickSelectsTheLineAndDragsByLines) {
    setText("alpha beta\nsecond line\nthird", {0, 0});
    const QPoint at = pointOf({1, 3});
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // The second click arrives as a press followed by a double click. This extra press must not
    // count as the third click: the word is selected first, and only the next press takes the
    // line.
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{1, 0}, MemoPosition{1, 6}));

    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{1, 0}, MemoPosition{2, 0}))
        << "the whole line with its line end";
    mouse(QEvent::MouseMove, pointOf({0, 2}), Qt::LeftButton);
    EXPECT_EQ(memo().anchor(), (MemoPosition{2, 0}));
    EXPECT_EQ(memo().caret(), (MemoPosition{0, 0}));
    mouse(QEvent::MouseMove, pointOf({2, 1}), Qt::LeftButton);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{1, 0}, MemoPosition{2, 5}))
        << "the last line has no line end";
    mouse(QEvent::MouseButtonRelease, pointOf({2, 1}), Qt::NoButton);

    // Pressed at the same point once more, the box must neither select the line again nor keep the
    // old selection.
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(memo().caret(), (MemoPosition{1, 3})) << "a fourth click is a click";
    EXPECT_FALSE(memo().hasSelection());
}

TEST_F(MemoBoxTest, DraggingBelowTheBoxScrollsAndSelects) {
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines.append(QString("line %1").arg(i));
    setText(lines.join('\n'), {0, 0});
    mouse(QEvent::MouseButtonPress, pointOf({0, 0}), Qt::LeftButton);
    // The mouse is 20 pixels below the viewport and does not move again, so the scrolling that
    // follows cannot come from mouse events. It needs the event loop, which qWaitFor runs for up
    // to 2 seconds.
    mouse(QEvent::MouseMove, QPoint(20, box->viewport()->height() + 20), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->firstVisibleRow() >= 3; }, 2000));
    mouse(QEvent::MouseButtonRelease, QPoint(20, box->viewport()->height() + 20), Qt::NoButton);
    EXPECT_EQ(memo().anchor(), (MemoPosition{0, 0}));
    // The caret has to go along with the scrolling: it is now on a line that was not in view when
    // the button went down.
    EXPECT_GT(memo().caret().line, box->visibleRowCount());
    const std::size_t first = box->firstVisibleRow();
    // Lets the event loop run a little longer, so that scrolling still going on would show as a
    // changed first row.
    QTest::qWait(150);
    EXPECT_EQ(box->firstVisibleRow(), first) << "scrolling stops with the button";
}

TEST_F(MemoBoxTest, LinesWrapAtTheWidthAndRewrapOnResize) {
    QString words;
    for (int i = 0; i < 80; ++i) words += "word ";
    setText(words + "\nshort", {0, 0});
    // Checks the rows one by one, since a single row wider than the wrap width would be cut off:
    // the horizontal bar has nothing to scroll.
    auto rowsFitTheWidth = [&] {
        for (std::size_t r = 0; r < memo().rowCount(); ++r) {
            if (memo().rowWidth(r) > memo().wrapWidth()) return false;
        }
        return true;
    };
    // The 4 pixels are the 2 on each side of the text, the same 2 that pointOf adds on the left.
    EXPECT_EQ(memo().wrapWidth(), box->viewport()->width() - 4);
    const std::size_t rows = memo().rowCount();
    EXPECT_GT(rows, 3u);
    EXPECT_TRUE(rowsFitTheWidth());

    box->resize(140, 120);
    EXPECT_EQ(memo().wrapWidth(), box->viewport()->width() - 4);
    EXPECT_GT(memo().rowCount(), rows);
    EXPECT_TRUE(rowsFitTheWidth());
    EXPECT_EQ(box->text(), words + "\nshort") << "wrapping leaves the text as it is";
    // Wrapped rows never need sideways scrolling, so the range is empty and the bar disabled, yet
    // it keeps its place in the box.
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(box->horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(box->horizontalScrollBar()->isVisible());
}

TEST_F(MemoBoxTest, ScrollingKeepsTheCaretInView) {
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines.append(QString::number(i));
    setText(lines.join('\n'), {0, 0});
    const std::size_t visible = box->visibleRowCount();
    // The bar counts rows, and its value is the first row in view. The numbers are too short to
    // wrap, so 100 lines are 100 rows; with 7 in view the last first row is 93.
    EXPECT_EQ(box->verticalScrollBar()->maximum(), static_cast<int>(100 - visible));

    QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box->firstVisibleRow(), 100 - visible);
    QTest::keyClick(box.get(), Qt::Key_PageUp);
    EXPECT_EQ(memo().caret().line, 99 - visible);
    EXPECT_LE(box->firstVisibleRow(), memo().caret().line);

    const std::size_t before = box->firstVisibleRow();
    // An angle of 120 is one notch of a usual wheel, and a positive one turns away from the user,
    // which scrolls up.
    QWheelEvent wheel(QPointF(10, 10), box->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &wheel);
    EXPECT_LT(box->firstVisibleRow(), before) << "the wheel scrolls up";

    // repaint() paints at once, where update() would only ask for it, so the count read next
    // belongs to this paint.
    box->viewport()->repaint();
    EXPECT_GT(box->lastPaintedUnits(), 0u);
    // No line has more than two digits, so each row costs at most 2 units, and one row more may be
    // partly in view. With 7 rows that allows 16, while all the lines together have 190 digits.
    EXPECT_LE(box->lastPaintedUnits(), 2 * (visible + 1)) << "only the rows in view are drawn";
}

TEST_F(MemoBoxTest, ContextMenuOffersTheEditingCommands) {
    setText("one two", {0, 0});
    box->setCaret({0, 3}, /*extend=*/true);
    QGuiApplication::clipboard()->clear();
    // Leaves out the separators, so that the indexes used below count commands only: 0 is undo, 1
    // cut and 2 copy.
    auto commands = [&] {
        std::vector<QAction*> actions;
        auto* menu = box->createContextMenu(box.get());
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) actions.push_back(action);
        }
        return actions;
    };
    const std::vector<QAction*> actions = commands();
    QStringList texts;
    QList<bool> enabled;
    for (const QAction* action : actions) {
        texts.append(action->text());
        enabled.append(action->isEnabled());
    }
    EXPECT_EQ(texts, (QStringList{
                         QString::fromUtf16(u"元に戻す(&U)"), QString::fromUtf16(u"切り取り(&T)"),
                         QString::fromUtf16(u"コピー(&C)"), QString::fromUtf16(u"貼り付け(&P)"),
                         QString::fromUtf16(u"削除(&D)"), QString::fromUtf16(u"すべて選択(&A)")}));
    // Undo is off because setting the text leaves nothing to undo, and paste because the clipboard
    // was cleared. Cut, copy and delete are on only thanks to the selection of "one".
    EXPECT_EQ(enabled, (QList<bool>{false, true, true, false, true, true}));
    // Copy goes first because it leaves the selection alone; after the cut there would be nothing
    // left to copy.
    actions[2]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one");
    actions[1]->trigger();
    EXPECT_EQ(box->text(), " two");

    // The menu is made again, since the first one was made when there was nothing to undo.
    const std::vector<QAction*> after = commands();
    ASSERT_TRUE(after[0]->isEnabled());
    after[0]->trigger();
    EXPECT_EQ(box->text(), "one two") << "undo puts the cut text back";
}

TEST_F(MemoBoxTest, InputMethodCommitsAtTheCaret) {
    setText("ab", {0, 1});
    QInputMethodEvent composing(QString::fromUtf16(u"にほん"), {});
    QApplication::sendEvent(box.get(), &composing);
    EXPECT_EQ(box->text(), "ab") << "what is being composed is not text yet";
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"日本"));
    QApplication::sendEvent(box.get(), &commit);
    EXPECT_EQ(box->text(), QString::fromUtf16(u"a日本b"));

    const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(box->rect().contains(caret.center()));
    EXPECT_EQ(box->inputMethodQuery(Qt::ImSurroundingText).toString(),
              QString::fromUtf16(u"a日本b"));
    // The position counts within the surrounding text: the a and the two characters just committed
    // make 3.
    EXPECT_EQ(box->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

// What is composed stands at the caret, underlined, and the rest of the row moves right by
// its width; the caret (and so the candidate window) follows the input method's cursor.
TEST_F(MemoBoxTest, PreeditStandsInlineAndPushesTheRowRight) {
    setText("abcdef\nnext", {0, 2});
    auto caretAt = [&] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    auto compose = [&](const QString& text, QList<QInputMethodEvent::Attribute> attributes) {
        QInputMethodEvent e(text, attributes);
        QApplication::sendEvent(box.get(), &e);
    };
    // The caret and the picture are taken before anything is composed; all that follows is
    // measured against them.
    const QRect caret = caretAt();
    const QImage before = box->viewport()->grab().toImage();

    compose(QString::fromUtf16(u"に"), {});
    const int first = caretAt().left() - caret.left();
    EXPECT_GT(first, 0);
    QTextCharFormat converted;
    converted.setBackground(Qt::red);
    // The format covers only the first of the three characters. No cursor is given, so the caret
    // stands at the end of the composition.
    compose(QString::fromUtf16(u"にほん"), {{QInputMethodEvent::TextFormat, 0, 1, converted}});
    const int width = caretAt().left() - caret.left();
    EXPECT_GT(width, first) << "the caret at the composition's end";
    EXPECT_EQ(caretAt().top(), caret.top());
    // A cursor attribute at 1 puts the caret after the first character, which is as far as the
    // lone character moved it before. Its length of 1 means that the caret is shown; 0 would hide
    // it.
    compose(QString::fromUtf16(u"にほん"), {{QInputMethodEvent::Cursor, 1, 1, {}},
                                            {QInputMethodEvent::TextFormat, 0, 1, converted}});
    EXPECT_EQ(caretAt().left(), caret.left() + first) << "the caret where the input method says";
    EXPECT_EQ(box->text(), "abcdef\nnext");

    const QImage after = box->viewport()->grab().toImage();
    // 6 characters of "abcdef", 4 of "next" and 3 being composed make 13. Painting any of them
    // twice would raise the count.
    EXPECT_EQ(box->lastPaintedUnits(), 13u) << "the rows and the composition, once";
    const QRect view = box->viewport()->rect();
    // The caret rectangle counts from the corner of the box, but the pictures show only the
    // viewport, so its position is taken off.
    const QPoint row = caret.topLeft() - box->viewport()->pos();
    const int from = row.x() + 1;  // past the caret
    // The strip begins where the text after the caret now stands and ends at the viewport's right
    // edge. It is one composition width narrower than the old strip, so that shifting it left by
    // that width stays inside the earlier picture.
    const QRect pushed(from + width, row.y(), view.width() - from - width, caret.height());
    EXPECT_EQ(after.copy(pushed), before.copy(pushed.translated(-width, 0)))
        << "what follows the caret moved right by the composition's width";
    EXPECT_EQ(after.copy(pushed.translated(0, caret.height())),
              before.copy(pushed.translated(0, caret.height())))
        << "the next row stays";
    bool red = false;
    // Looks for the red background only under the first character, the one that was given the
    // format, and one pixel below the top of the row.
    for (int x = row.x(); x < row.x() + first; ++x)
        red |= after.pixelColor(x, row.y() + 1) == Qt::red;
    EXPECT_TRUE(red) << "the converted clause shows the input method's format";

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"日本"));
    QApplication::sendEvent(box.get(), &commit);
    EXPECT_EQ(box->text(), QString::fromUtf16(u"ab日本cdef\nnext"));
    // With the composition gone, the input method's rectangle must again be the plain one of the
    // text caret, moved from viewport to box coordinates.
    EXPECT_EQ(caretAt(), box->rectAt(memo().caret()).translated(box->viewport()->pos()));

    compose("x", {});
    // The press first puts the x into the text at the old caret, then sets the new one. The click
    // is on the other line, so the inserted x does not shift its target.
    mouse(QEvent::MouseButtonPress, pointOf({1, 1}), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pointOf({1, 1}), Qt::NoButton);
    EXPECT_EQ(box->text(), QString::fromUtf16(u"ab日本xcdef\nnext"))
        << "a click elsewhere commits what was composed";
    EXPECT_EQ(memo().caret(), (MemoPosition{1, 1}));
}

TEST_F(MemoBoxTest, ScreenReadersReadTheTextCaretAndSelection) {
    setText("ab\ncd", {1, 1});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // Screen readers count in one flat text where each line end takes one place: a is 0, b 1, the
    // line end 2, c 3 and d 4. The caret {1, 1} is therefore 3 + 1 = 4.
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, 5), "ab\ncd");
    EXPECT_EQ(text->text(1, 4), "b\nc");
    EXPECT_EQ(text->cursorPosition(), 4);
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end), "cd");

    // The first argument is the number of the selection, and the other two are flat offsets: 1 is
    // {0, 1} and 4 is {1, 1}.
    text->setSelection(0, 1, 4);
    EXPECT_EQ(memo().selection(), std::make_pair(MemoPosition{0, 1}, MemoPosition{1, 1}));
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 4));
    // Offset 2 is the end of the first line, before its line end. Setting the cursor also drops
    // the selection.
    text->setCursorPosition(2);
    EXPECT_EQ(memo().caret(), (MemoPosition{0, 2}));
    EXPECT_EQ(text->selectionCount(), 0);

    const QRect second = text->characterRect(1);
    EXPECT_GT(second.width(), 1);
    // The point lies a quarter of the width left of the middle, so it belongs to offset 1 even if
    // points are rounded to the nearer edge of a character.
    EXPECT_EQ(text->offsetAtPoint(second.center() - QPoint(second.width() / 4, 0)), 1);
}

// The offscreen platform has no screen reader (QAccessible::isActive() stays false there),
// so the events are checked as made: kind, flat offset and texts.
TEST_F(MemoBoxTest, ScreenReadersAreToldWhatAnEditChanged) {
    // The changes are only described and never made in the box. Its text serves to turn their
    // positions into flat offsets: {1, 1} is 4, {0, 2} is 2 and {1, 0} is 3.
    setText("ab\ncd", {0, 0});
    const struct {
        tovrek::MemoChange change;
        QAccessible::Event kind;
        int at;
        QString removed, inserted;
    } cases[] = {
        {{{1, 1}, u"", u"x"}, QAccessible::TextInserted, 4, "", "x"},
        {{{0, 2}, u"\n", u""}, QAccessible::TextRemoved, 2, "\n", ""},
        {{{1, 0}, u"cd", u"X\nY"}, QAccessible::TextUpdated, 3, "cd", "X\nY"},
    };
    for (const auto& c : cases) {
        const auto event = textChangeEvent(box.get(), c.change);
        // This has to be an ASSERT: the casts below are valid only if the event is of the expected
        // kind.
        ASSERT_EQ(event->type(), c.kind);
        if (c.kind == QAccessible::TextInserted) {
            const auto* e = static_cast<QAccessibleTextInsertEvent*>(event.get());
            EXPECT_EQ(std::make_pair(e->changePosition(), e->textInserted()),
                      std::make_pair(c.at, c.inserted));
        } else if (c.kind == QAccessible::TextRemoved) {
            const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event.get());
            EXPECT_EQ(std::make_pair(e->changePosition(), e->textRemoved()),
                      std::make_pair(c.at, c.removed));
        } else {
            const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event.get());
            EXPECT_EQ(std::make_tuple(e->changePosition(), e->textRemoved(), e->textInserted()),
                      std::make_tuple(c.at, c.removed, c.inserted));
        }
    }
}

// Random keys, clicks, drags, resizes and undos on awkward text (pairs, tabs, control
// characters, blanks, long lines, empty lines): nothing breaks, every paint stays within the
// rows in view, and undoing the steps kept and redoing them gives the same text.
TEST_F(MemoBoxTest, RandomUseKeepsTheBoxWhole) {
    const QString start = QString::fromUtf16(u"𝄞a\tb\x01 c　図面\n\n") + QString(3000, 'w') +
                          QString::fromUtf16(u" 𝄞𝄞 x\r\nend");
    setText(start, {0, 0});
    // The seed is fixed and the standard lays down what this generator returns, so a failing step
    // fails again in the next run. pick uses a plain remainder because the results of the standard
    // distributions differ between libraries.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const Qt::Key keys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                            Qt::Key_Home,      Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_A,
                            Qt::Key_Z,         Qt::Key_Y,      Qt::Key_X,      Qt::Key_V};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    const QString typed[] = {"q", " ", QString::fromUtf16(u"𝄞"), QString::fromUtf16(u"語")};
    QWidget* view = box->viewport();
    for (int step = 0; step < 1500; ++step) {
        // Out of five draws two are keys, and typing, the mouse and resizing have one each.
        switch (pick(5)) {
            case 0:
            case 1:
                QTest::keyClick(box.get(), keys[pick(std::size(keys))],
                                modifiers[pick(std::size(modifiers))]);
                break;
            case 2:
                // The key is unknown on purpose, so that only the text of the event can make the
                // box insert something.
                keyTaken(Qt::Key_unknown, Qt::NoModifier, typed[pick(std::size(typed))]);
                break;
            case 3: {
                // Both points may lie up to 20 pixels outside the viewport on any side, so drags
                // also begin and end beyond the text.
                const QPoint from(pick(view->width() + 40) - 20, pick(view->height() + 40) - 20);
                const QPoint to(pick(view->width() + 40) - 20, pick(view->height() + 40) - 20);
                mouse(pick(4) == 0 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, from,
                      Qt::LeftButton);
                mouse(QEvent::MouseMove, to, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
                break;
            }
            default:
                // Gives 20 to 319 pixels in width and 20 to 219 in height, so the text is also
                // wrapped in a box with hardly any room.
                box->resize(20 + pick(300), 20 + pick(200));
                break;
        }
        const MemoPosition caret = memo().caret();
        // There must be at least one line at all times, even when everything was erased, or no
        // caret could pass this. The column may equal the line's length, which is the place after
        // its last character.
        ASSERT_LT(caret.line, memo().lineCount());
        ASSERT_LE(caret.column, memo().line(caret.line).size());
        if (step % 50 == 0) {
            view->repaint();
            const std::size_t rows = box->visibleRowCount() + 1;
            // The bound grows with the view and not with the text: 5 rows at a wrap width of 100
            // allow 1000 units, fewer than the 3000 w in one line. The width counts as at least 1,
            // so that a tiny box does not make the bound 0.
            ASSERT_LE(box->lastPaintedUnits(),
                      2 * rows * static_cast<std::size_t>(std::max(1, memo().wrapWidth())));
        }
    }
    auto press = [&](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(box.get(), key, Qt::ControlModifier);
    };
    // Redoing first makes the text compared below the newest one. After that 200 steps back and
    // 200 forward cancel out: with fewer steps kept, the presses left over do nothing at either
    // end, and with more, both ways go equally far.
    press(Qt::Key_Y, 200);  // the random Ctrl+Z may have left steps to redo
    const QString end = box->text();
    press(Qt::Key_Z, 200);
    press(Qt::Key_Y, 200);
    EXPECT_EQ(box->text(), end) << "undoing and redoing every step kept gives the end again";
}

}  // namespace
