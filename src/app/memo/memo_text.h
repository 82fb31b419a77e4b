// memo_text.h - the memo's text with its wrapped rows, caret and selection, shared by the
// front ends.
//
// A toolkit's own multi-line box lays out a whole paragraph at once, and a drawing name of
// a megabyte keeps it busy for seconds. Here the text is kept as lines, each line is broken
// into rows from per-character advances (measured once per distinct character), and a front
// end draws only the rows it shows. Every operation costs at most the length of the lines it
// touches (plus the number of lines), so showing, scrolling and editing stay quick for any
// line length.
#pragma once

#include <compare>        // positions compare
#include <cstddef>        // std::size_t
#include <cstdint>        // row starts
#include <functional>     // the measure
#include <string>         // lines
#include <string_view>    // text passed in
#include <unordered_map>  // advances beyond the first plane
#include <utility>        // std::pair
#include <vector>         // lines, rows, advances

namespace tovrek {

// A place in the text: a line and a UTF-16 offset in it (0 to the line's length). A
// position never falls between the two halves of a surrogate pair.
struct MemoPosition {
    std::size_t line = 0;
    std::size_t column = 0;
    friend auto operator<=>(const MemoPosition&, const MemoPosition&) = default;
};

// The length of the line end that starts at text[i]: 2 for CR LF, 1 for LF or a lone CR, 0
// where none does. The text breaks into lines at these, wherever it comes from.
inline std::size_t lineEndAt(std::u16string_view text, std::size_t i) {
    if (text[i] == u'\n') return 1;
    if (text[i] != u'\r') return 0;
    return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// Characters below the space, and DEL: never drawn, never typed as text.
constexpr bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// One row the box shows: the columns [begin, end) of one line. An empty line has one empty
// row.
struct MemoRow {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const MemoRow&, const MemoRow&) = default;
};

class MemoText {
public:
    // The advance in pixels of one character as the box's font draws it. Asked once for each
    // distinct character (a code point; a tab is asked as U+0009) and kept; never below 0.
    using Measure = std::function<int(char32_t)>;

    // Starts as one empty line, not wrapped, caret at the start.
    explicit MemoText(Measure measure);

    // ---- Text -------------------------------------------------------------------------

    // Replaces everything; lines end at CR LF, LF or a lone CR. Caret and anchor go to the
    // start.
    void setText(std::u16string_view text);
    void setLines(std::vector<std::u16string> lines);
    // The whole text, lines joined by lineEnd (u"\n" for Qt, u"\r\n" for Win32).
    std::u16string text(std::u16string_view lineEnd) const;
    std::size_t lineCount() const { return lines_.size(); }
    const std::u16string& line(std::size_t index) const { return lines_[index]; }
    // The text's length with lineEnd between lines, without building it.
    std::size_t textLength(std::size_t lineEndLength) const;

    // ---- Rows -------------------------------------------------------------------------

    // Rows break where a line would grow wider than this many pixels: after the last blank
    // (space, ideographic space or tab) that still fits, else before the character that no
    // longer fits; a row holds at least one character, so any width (0 included) gives a
    // finite layout. A width of kNoWrap keeps every line in one row.
    static constexpr int kNoWrap = -1;
    void setWrapWidth(int pixels);
    int wrapWidth() const { return wrapWidth_; }
    // Forgets every measured advance and lays the rows out again (the font changed).
    void remeasure();

    std::size_t rowCount() const;
    MemoRow row(std::size_t index) const;
    // The row that shows the position. At a wrap the end of one row is the start of the
    // next, and the position belongs to the next row.
    std::size_t rowOf(MemoPosition position) const;
    // Pixels from the start of its row to the position.
    int xOf(MemoPosition position) const;
    // The character boundary in the row nearest to x pixels from its start (clamped).
    MemoPosition positionAt(std::size_t rowIndex, int x) const;
    // The width in pixels of the row's characters.
    int rowWidth(std::size_t rowIndex) const;
    // The advance of each UTF-16 unit of the row, in order (the second half of a pair has
    // 0), for toolkits that place characters one by one.
    void rowAdvances(std::size_t rowIndex, std::vector<int>& advances) const;
    // The widest row in pixels (for the horizontal scroll range of an unwrapped box). Exact
    // for unwrapped lines; a wrapped line edited since it was laid out counts as at least as
    // wide as it was.
    int widestRow() const;

    // ---- Caret and selection ------------------------------------------------------------

    MemoPosition caret() const { return caret_; }
    MemoPosition anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    // The selection's start and end, in text order.
    std::pair<MemoPosition, MemoPosition> selection() const;
    // Moves the caret (clamped into the text and off a pair's middle); without extend the
    // anchor follows, so nothing stays selected.
    void setCaret(MemoPosition position, bool extend);
    void select(MemoPosition anchor, MemoPosition caret);
    void selectAll();
    // Selects the word (or run of blanks, or single other character) at the position.
    void selectWordAt(MemoPosition position);
    std::u16string selectedText(std::u16string_view lineEnd) const;

    // clang-format off
    enum class Move {
        Left, Right,          // one character (a pair counts as one); a line end counts as one
        WordLeft, WordRight,  // to the start of the previous / next word
        Up, Down,             // one row, keeping the caret's x across moves
        RowStart, RowEnd,     // Home / End: the ends of the caret's row
        PageUp, PageDown,     // pageRows rows, keeping x
        TextStart, TextEnd,   // Ctrl+Home / Ctrl+End
    };
    // clang-format on

    // Without extend, Left/Right on a selection collapse it to its start/end.
    void move(Move how, bool extend, std::size_t pageRows = 1);

    // ---- Editing ------------------------------------------------------------------------

    // Replaces the selection with text (line ends as in setText); the caret ends after it.
    void insert(std::u16string_view text);
    // Removes the selection, or else the character (pair, line end) before / after the caret.
    void eraseBackward();
    void eraseForward();
    void eraseSelection();

    // ---- Flat offsets (EM_SETSEL-style), counting lineEndLength units per line end ----

    std::size_t offsetOf(MemoPosition position, std::size_t lineEndLength) const;
    MemoPosition positionOfOffset(std::size_t offset, std::size_t lineEndLength) const;

private:
    struct Line {
        std::vector<std::uint32_t> rowStarts;  // columns where rows 2, 3, ... begin
        int widestRow = 0;                     // pixels
    };
    int advance(char32_t c) const;
    int advanceAt(const std::u16string& text, std::size_t column, std::size_t& units) const;
    // An edit of one line that replaced its columns [from, oldTo) with [from, newTo).
    struct LineEdit {
        std::size_t from, oldTo, newTo;
        std::vector<std::uint32_t> oldStarts;
        int oldWidest;
    };
    void layLine(std::size_t index);
    void relayEditedLine(std::size_t index, std::size_t from, std::size_t oldTo, std::size_t newTo);
    void layRows(std::size_t index, std::size_t begin, const LineEdit* edit);
    void layAll();
    void updateRowIndex(std::size_t fromLine);
    MemoPosition clamp(MemoPosition position) const;
    void replace(MemoPosition from, MemoPosition to, std::u16string_view text);
    // Puts the parts in place of the lines from.line to to.line (the edge pieces kept).
    void replaceLines(MemoPosition from, MemoPosition to, std::vector<std::u16string> parts);
    int widthBetween(std::size_t line, std::size_t from, std::size_t to) const;

    Measure measure_;
    mutable std::vector<int> bmpAdvances_;  // -1: not measured yet
    mutable std::unordered_map<char32_t, int> otherAdvances_;
    std::vector<std::u16string> lines_;
    std::vector<Line> layout_;           // one per line
    std::vector<std::size_t> firstRow_;  // each line's first row, then the row count
    int wrapWidth_ = kNoWrap;
    MemoPosition caret_, anchor_;
    int goalX_ = -1;  // x kept by Up/Down/Page; -1: none
};

}  // namespace tovrek
