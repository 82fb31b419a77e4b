// memo_keys.h - what a key asks of the memo box, the same for every front end.
//
// A front end turns its toolkit's key event into a MemoKeyPress (the key from our own list,
// Shift, Ctrl and Alt, and the text the keyboard layout types) and hands it to pressMemoKey,
// which moves the caret, edits, or leaves the key to the window (Esc, the Alt mnemonics, the
// window's own shortcuts). One table decides for both front ends, with the keys of Windows'
// own edit box, which Qt's text boxes also take on Windows:
//
//   Left / Right             a character; with Ctrl a word
//   Up / Down                a row (Ctrl changes nothing)
//   Home / End               the row's ends; with Ctrl the text's
//   Page Up / Page Down      a page, the view with it (Ctrl changes nothing)
//     every move with Shift extends the selection; with Alt none is the box's
//   Backspace / Delete       a character; with Ctrl a word; Shift+Delete cuts
//   Alt+Backspace            undo; with Shift redo
//   Ctrl+Z                   undo; Ctrl+Shift+Z and Ctrl+Y redo
//   Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V   select all, copy, cut, paste (Shift changes nothing)
//   Ctrl+Insert, Shift+Insert        copy, paste
//   Enter                    a line break, with Shift or Ctrl too
//   Tab                      a tab; a plain Tab moves the focus on before it reaches the box
//                            (Qt's focus chain, the Win32 dialog's keys), Ctrl+Tab types one
//   text                     typed, without Ctrl or Alt, or with both (AltGr on Windows)
//
// Which event carries a key is each front end's: Win32 takes Backspace, Enter, Tab and the
// Ctrl+letter keys from WM_CHAR, as Windows' edit box does (so that a character sent to the
// box does what the key does), and the rest from WM_KEYDOWN; Qt has one event with both.
#pragma once

#include <string_view>  // typed text

#include "memo_text.h"  // MemoText::Move
#include "memo_view.h"  // MemoView, MemoCommand, MemoClipboard

namespace tovrek {

// The keys the memo box gives a meaning; any other key is Other (and may still type text).
enum class MemoKey {
    Other,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete,
    Insert,
    Enter,
    Tab,
    A,
    C,
    V,
    X,
    Y,
    Z,
};

// The letter's key ('A' to 'Z' or 'a' to 'z'), Other for the letters that mean nothing here.
MemoKey memoLetterKey(char32_t letter);

struct MemoKeyPress {
    MemoKey key = MemoKey::Other;
    bool shift = false;
    bool control = false;
    bool alt = false;
    std::u16string_view text = {};  // what the key types in the keyboard's layout; may be empty
};

// What a key asks for.
enum class MemoKeyEdit {
    None,              // not the box's: the key goes on to the window
    Move,              // the caret (Page Up / Down: the view and the caret)
    Command,           // undo, redo, select all, copy, cut, paste
    Type,              // text in place of the selection (a line break and a tab included)
    EraseBack,         // the selection, else the character before the caret
    EraseForward,      // the selection, else the character after it
    EraseWordBack,     // the selection, else to the start of the word before the caret
    EraseWordForward,  // the selection, else to the start of the next word
};

struct MemoKeyAction {
    MemoKeyEdit edit = MemoKeyEdit::None;
    MemoText::Move move = MemoText::Move::Left;  // Move
    bool extend = false;                         // Move: the selection follows the caret
    MemoCommand command = MemoCommand::Undo;     // Command
    std::u16string_view text = {};               // Type
    friend bool operator==(const MemoKeyAction&, const MemoKeyAction&) = default;
};

MemoKeyAction memoKeyAction(const MemoKeyPress& press);

struct MemoKeyResult {
    bool taken = false;     // the key was the box's (else the window's)
    bool changed = false;   // the text, caret or selection may have changed: the box follows
    bool selected = false;  // the key selected text (for the X selection of Qt's box)
};

// Does what the key asks of the view.
MemoKeyResult pressMemoKey(MemoView& view, const MemoKeyPress& press, MemoClipboard& clipboard);

}  // namespace tovrek
