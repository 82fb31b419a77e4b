// memo_keys.h - what a key asks of the memo box: a caret move, an edit, text to type, or
// nothing (the key then goes on to the window: Esc, Tab, the Alt mnemonics).
//
// The platform's standard keys (QKeySequence) decide, and the keys the system's own text
// boxes take on every platform work besides them: Ctrl+Insert, Shift+Delete, Shift+Insert
// and Ctrl+Y.
#pragma once

#include <optional>  // a key that moves nothing

#include "memo_text.h"  // tovrek::MemoText::Move

class QKeyEvent;

struct MemoCaretMove {
    tovrek::MemoText::Move move;
    bool extend;  // Shift: the selection follows the caret
};
std::optional<MemoCaretMove> memoCaretMoveFor(const QKeyEvent* event);

enum class MemoEdit {
    None,
    Undo,
    Redo,
    SelectAll,
    Copy,
    Cut,
    Paste,
    NewLine,  // Enter, with Shift or Ctrl too
    EraseBack,
    EraseForward,
    EraseWordBack,
    EraseWordForward,
};
MemoEdit memoEditFor(const QKeyEvent* event);

// Printable text without Ctrl, Alt or Meta (Ctrl+Alt is AltGr on Windows).
bool typesText(const QKeyEvent* event);

// Characters below the space and DEL: never drawn.
constexpr bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F;
}
