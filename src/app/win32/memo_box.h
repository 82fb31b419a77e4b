// memo_box.h - the memo as a Win32 window class of its own, drawing a tovrek::MemoText.
//
// Windows' own EDIT control lays out a whole line whenever it changes; under Wine a drawing
// name of 700 KB kept it busy for more than a quarter of an hour. This box keeps the text in the
// toolkit-free model, paints only the rows in view and answers the EDIT messages its callers use
// (WM_SETTEXT, WM_GETTEXT, EM_GETLINECOUNT, EM_SETSEL, EM_GETSEL, EM_SCROLLCARET, WM_COPY, ...),
// with CR LF between lines as EDIT counts them. Lines wrap at the box's width unless the style has
// ES_AUTOHSCROLL; WS_VSCROLL and WS_HSCROLL give scroll bars, shown disabled when nothing
// needs scrolling. The user moves, selects, edits, undoes and copies with keys, mouse and
// context menu as in a multi-line edit box. What the box decides (scrolling, the caret in
// view, mouse selection, the keys, the menu's items) is the toolkit-free MemoView and
// memo_keys.h, shared with the Qt box; this class paints, measures, and turns the window's
// messages into calls of them.
//
// The window owns its box: it is made on WM_NCCREATE and goes with WM_NCDESTROY.
#pragma once

#include <windows.h>  // HWND, HFONT, messages

#include <cstddef>  // std::size_t
#include <string>   // typed surrogate halves, the clipboard
#include <utility>  // std::pair
#include <vector>   // row advances

#include "memo_history.h"  // MemoHistory
#include "memo_keys.h"     // MemoKey, MemoKeyPress
#include "memo_text.h"     // MemoText
#include "memo_view.h"     // MemoView

namespace tovrek::win32 {

class MemoBox {
public:
    static constexpr const wchar_t* kClassName = L"TovrekMemo";

    // Registers the window class once per program.
    static bool registerClass(HINSTANCE instance);
    // The box of a window of this class; nullptr for any other window.
    static MemoBox* fromHandle(HWND hwnd);

    MemoBox(const MemoBox&) = delete;
    MemoBox& operator=(const MemoBox&) = delete;
    ~MemoBox();

    HWND handle() const { return hwnd_; }
    const MemoText& text() const { return view_.text(); }
    // Replaces the text by these lines, caret at the start, scrolled to the top.
    void setLines(std::vector<std::u16string> lines);

    // The first row in view.
    std::size_t topRow() const { return view_.topRow(); }
    // UTF-16 units the last WM_PAINT (or WM_PRINTCLIENT) drew: a paint draws what is in view,
    // not the text.
    std::size_t lastPaintedUnits() const { return lastPaintedUnits_; }

private:
    explicit MemoBox(HWND hwnd);
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Geometry
    bool wraps() const;
    RECT textRect() const;
    void layOut();
    void setFont(HFONT font, bool redraw);
    int measure(char32_t c) const;

    // The view
    void scrollTo(std::size_t topRow, int xOffset);
    void scrollRows(long long rows);
    void updateScrollBars();
    void onScroll(int bar, int request);
    void showCaret();
    void placeCaret();
    void makeCaretVisible();
    void refresh();
    void changed();
    void paint(HDC dc, const RECT& area);
    void paintRow(HDC dc, std::size_t rowIndex, int y, const RECT& text);

    // The user
    bool onKey(MemoKey key, bool alt);
    void onChar(wchar_t unit);
    bool pressKey(const MemoKeyPress& key);
    void onButtonDown(POINT client, bool extend, bool doubleClick);
    void onMouseMove(POINT client);
    void dragTo(POINT client);
    void onAutoScroll();
    void endDrag();
    void onWheel(int delta);
    void onContextMenu(POINT screen);
    void placeComposition() const;

    // Clipboard and the EDIT messages
    void run(MemoCommand command);
    void replaceSelection(std::u16string_view text);
    LRESULT getText(std::size_t capacity, wchar_t* target) const;
    void setSelection(long long start, long long end);

    HWND hwnd_;
    HDC measureDc_;  // a memory DC with the font selected, for the advances
    HGDIOBJ initialFont_;
    HFONT font_ = nullptr;  // not owned; nullptr is the system font
    int tabAdvance_ = 32;
    // Advances of the characters that stand for a range of alike ones.
    mutable std::vector<std::pair<char32_t, int>> alikeAdvances_;
    MemoView view_;
    MemoText& text_ = view_.text();
    MemoHistory& history_ = view_.history();  // every edit of the user's goes through it
    int wheelRest_ = 0;                       // wheel turn not yet spent on whole rows
    wchar_t pendingHighSurrogate_ = 0;
    std::size_t lastPaintedUnits_ = 0;
    std::vector<int> advances_;  // scratch for painting a row
    std::wstring units_;
};

}  // namespace tovrek::win32
