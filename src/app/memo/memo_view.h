// memo_view.h - the memo box's behaviour above its text, shared by the front ends.
//
// A front end paints, measures characters, talks to input methods, screen readers and the
// clipboard, runs the timers and turns its toolkit's events into calls here. Everything the
// box decides for itself lives here once: which rows are in view and how far it is scrolled,
// the scroll ranges, the caret kept in view, what a point of the box is in the text, what a
// press, a drag and the auto-scroll while dragging out select (by characters, words or
// lines), Page Up / Page Down, and the context menu's items with their enabled state.
//
// The platforms differ on purpose only where the settings say so (MemoViewSettings): each
// draws its text with the margins and caret of its own system's text box, brings a caret that
// left the view sideways back as that box does, and puts its own line end on the clipboard
// ("\n" for Qt, CR LF for Win32); Qt's lines always wrap, Win32's unless the window has
// ES_AUTOHSCROLL. A third click is timed and placed as the platform times and places a
// double click (MemoClickCounter::Limits). Beyond that, each front end keeps what only its
// platform has: Qt the X selection with the middle button's paste and what an input method
// composes shown inside the row; Win32 the EDIT messages and the input method's own
// composition window. Which keys do what is memo_keys.h, the same for both.
#pragma once

#include <cstddef>      // rows
#include <string>       // lines
#include <string_view>  // captions
#include <utility>      // std::pair
#include <vector>       // lines, menu items

#include "memo_history.h"  // MemoHistory
#include "memo_text.h"     // MemoText, MemoPosition

namespace tovrek {

// Where a caret that left the view sideways comes back.
enum class MemoCaretReturn {
    AtTheEdge,     // Qt's text boxes: just inside the edge it left by
    AThirdInside,  // Windows' edit box: a third of the width inside, so typing on does not
                   // scroll at every character
};

// Both boxes: a tab is as wide as this many characters (as Windows' edit box has its tab
// stops; each front end measures a character as its system's box does: Qt a space, Win32
// the font's average width), and a drag outside the box scrolls it a step this often.
constexpr int kMemoTabCharacters = 8;
constexpr int kMemoAutoScrollMs = 50;

// How each platform's box looks and follows its caret (all in pixels).
struct MemoViewSettings {
    int marginLeft = 0;   // between the box's left edge and the text
    int marginTop = 0;    // above the first row
    int marginRight = 0;  // right of the widest text, room for the caret
    int caretWidth = 1;
    MemoCaretReturn caretReturn = MemoCaretReturn::AtTheEdge;
    bool wraps = true;  // lines wrap at the text's width; else they scroll sideways
    std::u16string_view lineEnd = u"\n";  // between the lines copied to the clipboard
};

// The system's clipboard, as a front end reaches it.
class MemoClipboard {
public:
    virtual std::u16string text() const = 0;
    virtual void setText(std::u16string_view text) = 0;

protected:
    ~MemoClipboard() = default;
};

// What the context menu (and the keys and messages of the same names) ask of the box. Redo
// has a key and no item.
enum class MemoCommand { Undo, Cut, Copy, Paste, Delete, SelectAll, Redo };

// What a press selects and a drag from it extends by.
enum class MemoSelectBy { Characters, Words, Lines };

// Which click of a run a press of the primary button is. The platform tells its double
// click itself; a press soon after a double click and near it (as near as the platform's
// double click must be) is the third, and selects the line. A press with Shift extends the
// selection by characters.
class MemoClickCounter {
public:
    struct Limits {
        long long intervalMs;  // the platform's double-click time
        int nearX, nearY;      // how far the third click may stand from the second, each way
    };
    MemoSelectBy press(long long nowMs, int x, int y, bool doubleClick, bool extend,
                       const Limits& limits);

private:
    bool afterDouble_ = false;
    long long doubleMs_ = 0;
    int doubleX_ = 0, doubleY_ = 0;
};

// The columns of a line a row shows selected: [from, to) (from == to: none), and whether the
// line end after the row is selected (only the last row of a line has one).
struct MemoRowSelection {
    std::size_t from = 0, to = 0;
    bool lineEnd = false;
};

class MemoView {
public:
    MemoView(MemoText::Measure measure, MemoViewSettings settings);
    MemoView(const MemoView&) = delete;
    MemoView& operator=(const MemoView&) = delete;

    MemoText& text() { return text_; }
    const MemoText& text() const { return text_; }
    // Every edit of the user's goes through the history.
    MemoHistory& history() { return history_; }
    const MemoHistory& history() const { return history_; }

    // Replaces the text as a whole: caret at the start, nothing to undo, the top in view.
    void setText(std::u16string_view text);
    void setLines(std::vector<std::u16string> lines);

    // ---- Geometry -----------------------------------------------------------------------

    const MemoViewSettings& settings() const { return settings_; }
    // The box's size in pixels (the toolkit's viewport or client area). Rows wrap at its
    // width less the margins; what was at the top stays there.
    void setViewport(int width, int height);
    // Font metrics: the height of a row. remeasure() after the font changed lays the rows
    // out again with new advances, the top text kept in view.
    void setRowHeight(int pixels);
    void remeasure();
    void setWraps(bool wraps);
    void setCaretWidth(int pixels);

    int rowHeight() const { return rowHeight_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The width the rows may take.
    int textWidth() const;
    // Rows that fit the box whole (at least one).
    std::size_t pageRows() const;

    // ---- Scrolling ----------------------------------------------------------------------

    std::size_t topRow() const { return topRow_; }
    int xOffset() const { return xOffset_; }  // pixels scrolled to the left
    // The scroll ranges: the last row stands at the bottom when the view is scrolled down
    // all the way; sideways, the widest row and the caret after it fit.
    std::size_t maxTopRow() const;
    int maxXOffset() const;
    // Scrolls to the place (clamped into the ranges); whether the view moved.
    bool scrollTo(std::size_t topRow, int xOffset);
    bool scrollRows(long long rows);
    // Clamps the place into the ranges after the text changed.
    bool fit() { return scrollTo(topRow_, xOffset_); }
    // Scrolls just as far as brings the caret's row into view, and sideways as the settings
    // say.
    bool keepCaretInView();

    // ---- Points and rows --------------------------------------------------------------

    // The position nearest a point of the box: above the box is the row before the first in
    // view, and so on, clamped into the text.
    MemoPosition positionAt(int x, int y) const;
    // The top left of a caret at the position (possibly outside the box).
    struct Point {
        long long x, y;
    };
    Point pointOf(MemoPosition position) const;
    // The rows [first, end) that cross the box's lines [top, bottom).
    std::pair<std::size_t, std::size_t> rowsCrossing(int top, int bottom) const;
    bool outside(int x, int y) const;
    MemoRowSelection rowSelection(std::size_t rowIndex) const;

    // ---- The user ---------------------------------------------------------------------

    // Page Up / Page Down: the view moves by a page and the caret with it.
    void page(bool down, bool extend);

    // A press of the primary button at a point: it places the caret (extend: the selection
    // follows it), or selects the word or the line there; dragging on extends by the same.
    void press(int x, int y, MemoSelectBy by, bool extend);
    // The same press as the platform tells it (its double click, the time in milliseconds and
    // its limits of a third click): the click's place in a run decides what it selects.
    MemoSelectBy click(int x, int y, long long nowMs, bool doubleClick, bool extend,
                       const MemoClickCounter::Limits& limits);
    // The pointer moved while the button is down; whether the selection changed. While the
    // pointer is outside the box, the front end calls autoScroll() on a timer.
    bool dragTo(int x, int y);
    // Extends the selection again to where the pointer was last (the caret, kept in view,
    // scrolls the box a step further); whether it changed.
    bool autoScroll();
    void release() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    // Undo, cut, copy, paste, delete the selection, select all, redo; whether the text or the
    // selection changed. Cut, copy and delete do nothing without a selection, paste nothing
    // with an empty clipboard.
    bool run(MemoCommand command, MemoClipboard& clipboard);

private:
    void relayOut();
    std::pair<MemoPosition, MemoPosition> unitAt(MemoPosition position);
    bool extendSelectionTo(MemoPosition to);

    MemoText text_;
    MemoHistory history_{text_};
    MemoViewSettings settings_;
    int width_ = 0, height_ = 0;
    int rowHeight_ = 1;
    std::size_t topRow_ = 0;
    int xOffset_ = 0;
    MemoClickCounter clicks_;  // a press soon after a double click is the third
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
    MemoSelectBy dragBy_ = MemoSelectBy::Characters;
    MemoPosition unitStart_, unitEnd_;  // the word or line the drag began on
};

// ---- The context menu ---------------------------------------------------------------------

struct MemoMenuItem {
    MemoCommand command;
    std::u16string_view caption;  // with its mnemonic
    bool enabled;
    bool separatorBefore;
};

// Undo, cut, copy, paste, delete and select all, each enabled as it applies now; paste as
// the clipboard holds text.
std::vector<MemoMenuItem> memoMenu(const MemoView& view, bool clipboardHasText);

}  // namespace tovrek
