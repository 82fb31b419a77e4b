// Which move or edit a key asks of the memo box, and doing it.

#include "memo_keys.h"

#include <algorithm>  // std::none_of

namespace tovrek {

namespace {

using Move = MemoText::Move;

MemoKeyAction moveBy(Move move, bool extend) {
    return {.edit = MemoKeyEdit::Move, .move = move, .extend = extend};
}

MemoKeyAction command(MemoCommand command) {
    return {.edit = MemoKeyEdit::Command, .command = command};
}

MemoKeyAction type(std::u16string_view text) {
    return {.edit = MemoKeyEdit::Type, .text = text};
}

// Printable text, typed without Ctrl or Alt, or with both (Ctrl+Alt is AltGr on Windows).
bool typesText(const MemoKeyPress& press) {
    // Control and Alt must be equal, so Ctrl alone or Alt alone types nothing. Empty text is
    // refused here because std::none_of is true for an empty range and would let it pass.
    if (press.text.empty() || press.control != press.alt) return false;
    // One control character anywhere refuses the whole text.
    return std::none_of(press.text.begin(), press.text.end(),
                        [](char16_t c) { return isControlCharacter(c); });
}

// Ctrl with a letter; Shift changes nothing, but for Ctrl+Shift+Z, which redoes.
struct ControlLetter {
    char32_t letter;
    MemoKey key;
    MemoCommand command;
};
constexpr ControlLetter kControlLetters[] = {
    {U'A', MemoKey::A, MemoCommand::SelectAll}, {U'C', MemoKey::C, MemoCommand::Copy},
    {U'V', MemoKey::V, MemoCommand::Paste},     {U'X', MemoKey::X, MemoCommand::Cut},
    {U'Y', MemoKey::Y, MemoCommand::Redo},      {U'Z', MemoKey::Z, MemoCommand::Undo},
};

// The moves: each key's, and with Ctrl; Shift extends the selection.
struct KeyMove {
    MemoKey key;
    Move move, withControl;
};
constexpr KeyMove kMoves[] = {
    {MemoKey::Left, Move::Left, Move::WordLeft},
    {MemoKey::Right, Move::Right, Move::WordRight},
    {MemoKey::Up, Move::Up, Move::Up},
    {MemoKey::Down, Move::Down, Move::Down},
    {MemoKey::Home, Move::RowStart, Move::TextStart},
    {MemoKey::End, Move::RowEnd, Move::TextEnd},
    {MemoKey::PageUp, Move::PageUp, Move::PageUp},
    {MemoKey::PageDown, Move::PageDown, Move::PageDown},
};

// The keys that mean something without Alt (Alt+Backspace aside).
MemoKeyAction keyAction(const MemoKeyPress& press) {
    const bool shift = press.shift;
    const bool control = press.control;
    for (const KeyMove& m : kMoves) {
        // Shift is passed on as the extend flag. Up, Down and the page keys hold the same move
        // twice in the table, so Ctrl makes no difference to them.
        if (m.key == press.key) return moveBy(control ? m.withControl : m.move, shift);
    }
    for (const ControlLetter& c : kControlLetters) {
        // Without Ctrl a letter key finds nothing here or in the switch, and memoKeyAction goes on
        // to type its text.
        if (c.key != press.key || !control) continue;
        return command(press.key == MemoKey::Z && shift ? MemoCommand::Redo : c.command);
    }
    switch (press.key) {
        case MemoKey::Backspace:
            return {.edit = control ? MemoKeyEdit::EraseWordBack : MemoKeyEdit::EraseBack};
        case MemoKey::Delete:
            // Ctrl is tested before Shift, so Ctrl+Shift+Delete erases a word rather than cutting.
            if (control) return {.edit = MemoKeyEdit::EraseWordForward};
            return shift ? command(MemoCommand::Cut)
                         : MemoKeyAction{.edit = MemoKeyEdit::EraseForward};
        case MemoKey::Insert:
            // Insert needs exactly one of the two modifiers; alone or with both it ends as None.
            if (control && !shift) return command(MemoCommand::Copy);
            if (shift && !control) return command(MemoCommand::Paste);
            break;
        case MemoKey::Enter:
            return type(u"\n");
        case MemoKey::Tab:
            return type(u"\t");
        default:  // Other, the moves and the letters
            break;
    }
    return {};
}

}  // namespace

MemoKey memoLetterKey(char32_t letter) {
    // Lower case is folded first because the table holds capitals: 'z' (122) less 32 gives 'Z'
    // (90).
    if (letter >= U'a' && letter <= U'z') letter -= U'a' - U'A';
    for (const ControlLetter& c : kControlLetters) {
        if (c.letter == letter) return c.key;
    }
    return MemoKey::Other;
}

MemoKeyAction memoKeyAction(const MemoKeyPress& press) {
    // With Alt held keyAction is not asked, so Alt+Left is no move. Ctrl+Alt+Q carrying the text
    // "@" skips the undo test and reaches typesText below, which accepts it.
    if (press.alt) {
        // Alt is the window's (its mnemonics), but for the old undo key; Ctrl+Alt types.
        if (press.key == MemoKey::Backspace && !press.control) {
            return command(press.shift ? MemoCommand::Redo : MemoCommand::Undo);
        }
    } else if (const MemoKeyAction action = keyAction(press); action.edit != MemoKeyEdit::None) {
        return action;
    }
    return typesText(press) ? type(press.text) : MemoKeyAction{};
}

MemoKeyResult pressMemoKey(MemoView& view, const MemoKeyPress& press, MemoClipboard& clipboard) {
    const MemoKeyAction action = memoKeyAction(press);
    MemoText& text = view.text();
    MemoHistory& history = view.history();
    // Both flags start as true for every action but None, even where nothing moves, such as Left
    // at the start of the text.
    MemoKeyResult result{.taken = true, .changed = true};
    switch (action.edit) {
        case MemoKeyEdit::None:
            return {};
        case MemoKeyEdit::Move:
            // The page moves go through the view, which gets the direction as a flag; the other
            // moves act on the text and need no page size.
            if (action.move == Move::PageUp || action.move == Move::PageDown) {
                view.page(action.move == Move::PageDown, action.extend);
            } else {
                text.move(action.move, action.extend);
            }
            result.selected = action.extend;
            break;
        case MemoKeyEdit::Command:
            result.changed = view.run(action.command, clipboard);
            result.selected = action.command == MemoCommand::SelectAll;
            break;
        case MemoKeyEdit::Type:
            history.insert(action.text);
            break;
        case MemoKeyEdit::EraseBack:
            history.eraseBackward();
            break;
        case MemoKeyEdit::EraseForward:
            history.eraseForward();
            break;
        case MemoKeyEdit::EraseWordBack:
        case MemoKeyEdit::EraseWordForward:
            // The word move with extend selects what is to go, so the history records one replaced
            // selection. With the caret at the end of "ab cd", WordLeft goes from 5 to 3 and "cd"
            // is erased. At the very start of the text nothing gets selected, and the history then
            // records no step.
            if (!text.hasSelection()) {
                const bool back = action.edit == MemoKeyEdit::EraseWordBack;
                text.move(back ? Move::WordLeft : Move::WordRight, true);
            }
            history.eraseSelection();
            break;
    }
    return result;
}

}  // namespace tovrek
