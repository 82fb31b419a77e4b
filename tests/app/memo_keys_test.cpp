// The memo's keys without a toolkit: which key asks for which move or edit, and what pressing
// it does to a view.

#include "memo_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrek {
inline void PrintTo(const MemoPosition& p, std::ostream* os) {
    *os << "(" << p.line << ", " << p.column << ")";
}
inline void PrintTo(const MemoKeyAction& a, std::ostream* os) {
    *os << "{edit " << static_cast<int>(a.edit) << ", move " << static_cast<int>(a.move)
        << ", extend " << a.extend << ", command " << static_cast<int>(a.command) << ", text "
        << a.text.size() << " units}";
}
}  // namespace tovrek

namespace {

using tovrek::MemoCommand;
using tovrek::MemoKey;
using tovrek::MemoKeyAction;
using tovrek::MemoKeyEdit;
using tovrek::MemoKeyPress;
using tovrek::MemoPosition;
using Move = tovrek::MemoText::Move;

enum Modifiers { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

MemoKeyPress press(MemoKey key, int modifiers = None, std::u16string_view text = {}) {
    return {.key = key,
            .shift = (modifiers & Shift) != 0,
            .control = (modifiers & Ctrl) != 0,
            .alt = (modifiers & Alt) != 0,
            .text = text};
}

MemoKeyAction moves(Move move, bool extend = false) {
    return {.edit = MemoKeyEdit::Move, .move = move, .extend = extend};
}
MemoKeyAction runs(MemoCommand command) {
    return {.edit = MemoKeyEdit::Command, .command = command};
}
MemoKeyAction types(std::u16string_view text) {
    return {.edit = MemoKeyEdit::Type, .text = text};
}
MemoKeyAction edits(MemoKeyEdit edit) {
    return {.edit = edit};
}
const MemoKeyAction kNotTheBoxs{};

TEST(MemoKeys, EachKeyAsksForItsMoveOrEdit) {
    const struct {
        const char* name;
        MemoKeyPress press;
        MemoKeyAction action;
    } cases[] = {
        {"Left", press(MemoKey::Left), moves(Move::Left)},
        {"Shift+Right", press(MemoKey::Right, Shift), moves(Move::Right, true)},
        {"Ctrl+Left", press(MemoKey::Left, Ctrl), moves(Move::WordLeft)},
        {"Ctrl+Shift+Right", press(MemoKey::Right, Ctrl | Shift), moves(Move::WordRight, true)},
        {"Up", press(MemoKey::Up), moves(Move::Up)},
        {"Ctrl+Shift+Down is Shift+Down", press(MemoKey::Down, Ctrl | Shift),
         moves(Move::Down, true)},
        {"Home", press(MemoKey::Home), moves(Move::RowStart)},
        {"Shift+End", press(MemoKey::End, Shift), moves(Move::RowEnd, true)},
        {"Ctrl+Home", press(MemoKey::Home, Ctrl), moves(Move::TextStart)},
        {"Ctrl+Shift+End", press(MemoKey::End, Ctrl | Shift), moves(Move::TextEnd, true)},
        {"Page Up", press(MemoKey::PageUp), moves(Move::PageUp)},
        {"Shift+Page Down", press(MemoKey::PageDown, Shift), moves(Move::PageDown, true)},
        {"Alt+Left is the window's", press(MemoKey::Left, Alt), kNotTheBoxs},
        {"Alt+Page Down is the window's", press(MemoKey::PageDown, Alt), kNotTheBoxs},

        {"Backspace", press(MemoKey::Backspace, None, u"\b"), edits(MemoKeyEdit::EraseBack)},
        {"Shift+Backspace", press(MemoKey::Backspace, Shift), edits(MemoKeyEdit::EraseBack)},
        {"Ctrl+Backspace", press(MemoKey::Backspace, Ctrl, u"\x7F"),
         edits(MemoKeyEdit::EraseWordBack)},
        {"Ctrl+Shift+Backspace", press(MemoKey::Backspace, Ctrl | Shift),
         edits(MemoKeyEdit::EraseWordBack)},
        {"Alt+Backspace undoes", press(MemoKey::Backspace, Alt), runs(MemoCommand::Undo)},
        {"Alt+Shift+Backspace redoes", press(MemoKey::Backspace, Alt | Shift),
         runs(MemoCommand::Redo)},
        {"Ctrl+Alt+Backspace is the window's", press(MemoKey::Backspace, Ctrl | Alt), kNotTheBoxs},
        {"Delete", press(MemoKey::Delete, None, u"\x7F"), edits(MemoKeyEdit::EraseForward)},
        {"Ctrl+Delete", press(MemoKey::Delete, Ctrl), edits(MemoKeyEdit::EraseWordForward)},
        {"Ctrl+Shift+Delete", press(MemoKey::Delete, Ctrl | Shift),
         edits(MemoKeyEdit::EraseWordForward)},
        {"Shift+Delete cuts", press(MemoKey::Delete, Shift), runs(MemoCommand::Cut)},
        {"Ctrl+Insert copies", press(MemoKey::Insert, Ctrl), runs(MemoCommand::Copy)},
        {"Shift+Insert pastes", press(MemoKey::Insert, Shift), runs(MemoCommand::Paste)},
        {"Insert alone", press(MemoKey::Insert), kNotTheBoxs},
        {"Ctrl+Shift+Insert", press(MemoKey::Insert, Ctrl | Shift), kNotTheBoxs},

        {"Ctrl+A", press(MemoKey::A, Ctrl, u"\x01"), runs(MemoCommand::SelectAll)},
        {"Ctrl+Shift+A", press(MemoKey::A, Ctrl | Shift), runs(MemoCommand::SelectAll)},
        {"Ctrl+C", press(MemoKey::C, Ctrl), runs(MemoCommand::Copy)},
        {"Ctrl+X", press(MemoKey::X, Ctrl), runs(MemoCommand::Cut)},
        {"Ctrl+V", press(MemoKey::V, Ctrl), runs(MemoCommand::Paste)},
        {"Ctrl+Z", press(MemoKey::Z, Ctrl), runs(MemoCommand::Undo)},
        {"Ctrl+Shift+Z redoes", press(MemoKey::Z, Ctrl | Shift), runs(MemoCommand::Redo)},
        {"Ctrl+Y", press(MemoKey::Y, Ctrl), runs(MemoCommand::Redo)},
        {"Alt+Z is a mnemonic", press(MemoKey::Z, Alt, u"z"), kNotTheBoxs},
        {"Z types", press(MemoKey::Z, None, u"z"), types(u"z")},
        {"Shift+Z types", press(MemoKey::Z, Shift, u"Z"), types(u"Z")},
        {"AltGr types", press(MemoKey::Z, Ctrl | Alt, u"\u00BB"), types(u"\u00BB")},
        {"Ctrl+B is the window's", press(MemoKey::Other, Ctrl, u"\x02"), kNotTheBoxs},

        {"Enter", press(MemoKey::Enter, None, u"\r"), types(u"\n")},
        {"Shift+Enter", press(MemoKey::Enter, Shift), types(u"\n")},
        {"Ctrl+Enter", press(MemoKey::Enter, Ctrl), types(u"\n")},
        {"Alt+Enter is the window's", press(MemoKey::Enter, Alt), kNotTheBoxs},
        {"Tab that reaches the box", press(MemoKey::Tab, None, u"\t"), types(u"\t")},
        {"Ctrl+Tab", press(MemoKey::Tab, Ctrl), types(u"\t")},
        {"Ctrl+Shift+Tab", press(MemoKey::Tab, Ctrl | Shift), types(u"\t")},
        {"Alt+Tab is the system's", press(MemoKey::Tab, Alt), kNotTheBoxs},

        {"text", press(MemoKey::Other, None, u"\u56F3"), types(u"\u56F3")},
        {"a pair", press(MemoKey::Other, None, u"\U00020BB7"), types(u"\U00020BB7")},
        {"Esc is the window's", press(MemoKey::Other, None, u"\x1B"), kNotTheBoxs},
        {"text with a control character", press(MemoKey::Other, None, u"a\x1B"), kNotTheBoxs},
        {"a key that types nothing", press(MemoKey::Other), kNotTheBoxs},
        {"Ctrl+text", press(MemoKey::Other, Ctrl, u"q"), kNotTheBoxs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tovrek::memoKeyAction(c.press), c.action);
    }
}

TEST(MemoKeys, LettersOfEitherCase) {
    EXPECT_EQ(tovrek::memoLetterKey(U'a'), MemoKey::A);
    EXPECT_EQ(tovrek::memoLetterKey(U'Z'), MemoKey::Z);
    EXPECT_EQ(tovrek::memoLetterKey(U'b'), MemoKey::Other);
    EXPECT_EQ(tovrek::memoLetterKey(U'\uFF41'), MemoKey::Other) << "a full-width a";
}

struct FakeClipboard final : tovrek::MemoClipboard {
    std::u16string held;
    std::u16string text() const override { return held; }
    void setText(std::u16string_view text) override { held = text; }
};

// Presses on a view of ten characters by five rows (every character 10 pixels wide).
struct Box {
    tovrek::MemoView view{[](char32_t) { return 10; }, tovrek::MemoViewSettings{}};
    FakeClipboard clipboard;
    explicit Box(std::u16string_view text, MemoPosition caret) {
        view.setRowHeight(10);
        view.setViewport(100, 50);
        view.setText(text);
        view.text().setCaret(caret, false);
    }
    tovrek::MemoKeyResult key(const MemoKeyPress& p) {
        return tovrek::pressMemoKey(view, p, clipboard);
    }
    std::u16string text() const { return view.text().text(u"\n"); }
};

TEST(MemoKeys, PressingEditsThroughTheHistory) {
    const struct {
        const char* name;
        std::u16string text;
        MemoPosition caret;
        std::vector<MemoKeyPress> presses;
        std::u16string textAfter;
        MemoPosition caretAfter;
    } cases[] = {
        {"typing", u"ab", {0, 1}, {press(MemoKey::Other, None, u"x")}, u"axb", {0, 2}},
        {"Enter", u"ab", {0, 1}, {press(MemoKey::Enter)}, u"a\nb", {1, 0}},
        {"Ctrl+Backspace erases the word",
         u"foo bar",
         {0, 7},
         {press(MemoKey::Backspace, Ctrl)},
         u"foo ",
         {0, 4}},
        {"Ctrl+Delete erases to the next word",
         u"foo bar",
         {0, 0},
         {press(MemoKey::Delete, Ctrl)},
         u"bar",
         {0, 0}},
        {"Ctrl+Delete erases a selection only",
         u"foo bar",
         {0, 0},
         {press(MemoKey::Right, Shift), press(MemoKey::Delete, Ctrl)},
         u"oo bar",
         {0, 0}},
        {"Backspace joins lines", u"a\nb", {1, 0}, {press(MemoKey::Backspace)}, u"ab", {0, 1}},
        {"Ctrl+Z, Ctrl+Shift+Z, Alt+Backspace",
         u"",
         {0, 0},
         {press(MemoKey::Other, None, u"a"), press(MemoKey::Enter), press(MemoKey::Z, Ctrl),
          press(MemoKey::Z, Ctrl | Shift), press(MemoKey::Backspace, Alt)},
         u"a",
         {0, 1}},
        {"Ctrl+X then Shift+Insert twice",
         u"abc",
         {0, 0},
         {press(MemoKey::End, Shift), press(MemoKey::X, Ctrl), press(MemoKey::Insert, Shift),
          press(MemoKey::Insert, Shift)},
         u"abcabc",
         {0, 6}},
        {"Shift+Page Down selects a page down",
         u"0\n1\n2\n3\n4\n5\n6\n7",
         {0, 0},
         {press(MemoKey::PageDown, Shift), press(MemoKey::Other, None, u"x")},
         u"x5\n6\n7",
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box box(c.text, c.caret);
        for (const MemoKeyPress& p : c.presses) EXPECT_TRUE(box.key(p).taken);
        EXPECT_EQ(box.text(), c.textAfter);
        EXPECT_EQ(box.view.text().caret(), c.caretAfter);
    }
}

TEST(MemoKeys, WhatThePressTellsTheFrontEnd) {
    Box box(u"one\ntwo", {0, 0});
    const auto result = [&](const MemoKeyPress& p) {
        const tovrek::MemoKeyResult r = box.key(p);
        return std::vector<bool>{r.taken, r.changed, r.selected};
    };
    EXPECT_EQ(result(press(MemoKey::Other, None, u"\x1B")),
              (std::vector<bool>{false, false, false}));
    EXPECT_EQ(result(press(MemoKey::Right)), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(result(press(MemoKey::Right, Shift)), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(result(press(MemoKey::C, Ctrl)), (std::vector<bool>{true, false, false}))
        << "copying changes nothing in the box";
    EXPECT_EQ(box.clipboard.held, u"n");
    EXPECT_EQ(result(press(MemoKey::A, Ctrl)), (std::vector<bool>{true, true, true}));
    box.view.text().setCaret({0, 0}, false);
    EXPECT_EQ(result(press(MemoKey::X, Ctrl)), (std::vector<bool>{true, false, false}))
        << "nothing selected, nothing cut";
    EXPECT_EQ(box.text(), u"one\ntwo");
}

}  // namespace
