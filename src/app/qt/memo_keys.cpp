// Which move or edit a key asks of the memo box.

#include "memo_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>  // std::none_of

namespace {

using Move = tovrek::MemoText::Move;

// Sorts a key press into a caret move, an edit or typed text, through three separate functions
// that keep no state. Caret moves come from a table of platform standard keys, edits from an
// ordered chain of tests, and typing from the event's text and modifiers. Each function has its
// own answer for "not mine": an empty optional, MemoEdit::None or false.
struct KeyMove {
    QKeySequence::StandardKey key;
    Move move;
    bool extend;
};

// Searched from the top, first match wins. Each move appears twice, once plain and once extending
// the selection, so a new move needs both rows.
constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToNextChar, Move::Right, false},
    {QKeySequence::MoveToPreviousChar, Move::Left, false},
    {QKeySequence::SelectNextChar, Move::Right, true},
    {QKeySequence::SelectPreviousChar, Move::Left, true},
    {QKeySequence::MoveToNextWord, Move::WordRight, false},
    {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
    {QKeySequence::SelectNextWord, Move::WordRight, true},
    {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
    {QKeySequence::MoveToNextLine, Move::Down, false},
    {QKeySequence::MoveToPreviousLine, Move::Up, false},
    {QKeySequence::SelectNextLine, Move::Down, true},
    {QKeySequence::SelectPreviousLine, Move::Up, true},
    {QKeySequence::MoveToStartOfLine, Move::RowStart, false},
    {QKeySequence::MoveToEndOfLine, Move::RowEnd, false},
    {QKeySequence::SelectStartOfLine, Move::RowStart, true},
    {QKeySequence::SelectEndOfLine, Move::RowEnd, true},
    {QKeySequence::MoveToNextPage, Move::PageDown, false},
    {QKeySequence::MoveToPreviousPage, Move::PageUp, false},
    {QKeySequence::SelectNextPage, Move::PageDown, true},
    {QKeySequence::SelectPreviousPage, Move::PageUp, true},
    {QKeySequence::MoveToStartOfDocument, Move::TextStart, false},
    {QKeySequence::MoveToEndOfDocument, Move::TextEnd, false},
    {QKeySequence::SelectStartOfDocument, Move::TextStart, true},
    {QKeySequence::SelectEndOfDocument, Move::TextEnd, true},
};

// The keypad flag is ignored, so Insert or Delete on the numeric pad counts like the main key; any
// other extra modifier makes the match fail.
bool exactly(const QKeyEvent* event, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

}  // namespace

// The order matters: the first test that matches decides. Shift+Delete is taken as Cut before the
// plain Delete test is reached, and the word deletions come before the single-character ones.
MemoEdit memoEditFor(const QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) return MemoEdit::SelectAll;
    if (event->matches(QKeySequence::Undo)) return MemoEdit::Undo;
    if (event->matches(QKeySequence::Redo) || exactly(event, Qt::Key_Y, Qt::ControlModifier))
        return MemoEdit::Redo;
    if (event->matches(QKeySequence::Copy) || exactly(event, Qt::Key_Insert, Qt::ControlModifier))
        return MemoEdit::Copy;
    if (event->matches(QKeySequence::Cut) || exactly(event, Qt::Key_Delete, Qt::ShiftModifier))
        return MemoEdit::Cut;
    if (event->matches(QKeySequence::Paste) || exactly(event, Qt::Key_Insert, Qt::ShiftModifier))
        return MemoEdit::Paste;
    if (event->matches(QKeySequence::DeleteStartOfWord)) return MemoEdit::EraseWordBack;
    if (event->matches(QKeySequence::DeleteEndOfWord)) return MemoEdit::EraseWordForward;
    if (event->matches(QKeySequence::Delete)) return MemoEdit::EraseForward;
    const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is tolerated, so Shift+Backspace still erases one character. With Ctrl or Alt held the
    // test fails, and the key counts only if a standard key above took it.
    if (event->key() == Qt::Key_Backspace && (m & ~Qt::ShiftModifier) == Qt::NoModifier)
        return MemoEdit::EraseBack;
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter. Alt+Enter is left out
    // and yields None.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (m & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier)
        return MemoEdit::NewLine;
    return MemoEdit::None;
}

std::optional<MemoCaretMove> memoCaretMoveFor(const QKeyEvent* event) {
    for (const KeyMove& m : kKeyMoves) {
        if (event->matches(m.key)) return MemoCaretMove{m.move, m.extend};
    }
    return std::nullopt;
}

bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    // Arrows, function keys and bare modifiers carry no text.
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers m = event->modifiers();
    // AltGr arrives as Ctrl and Alt together, so the characters it types must get past the
    // modifier test below.
    const bool altGr = (m & Qt::ControlModifier) && (m & Qt::AltModifier);
    if (!altGr && (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    // Enter, Tab, Esc and Backspace do carry text, but as control characters such as 0x0D or 0x1B.
    // A single one of these rejects the whole text.
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return isControlCharacter(c.unicode()); });
}
