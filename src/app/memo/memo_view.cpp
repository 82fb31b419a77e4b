// The memo's view: scrolling, the caret kept in view, points, mouse selection and the menu.

#include "memo_view.h"

#include <algorithm>  // std::clamp, std::max, std::min
#include <cstdlib>    // std::abs
#include <tuple>      // std::tie
#include <utility>    // std::move

#include "form_layout.h"  // the context menu's texts

namespace tovrek {

// Turns sizes, mouse points and commands into changes of the caret, the selection and the scroll
// position, which is kept as a top row and a pixel offset. Points become text positions through
// the row height, the margins and that scroll position. A click is first classed as characters,
// words or lines, then starts a drag that later mouse moves extend. Moving the caret does not
// itself bring it into view; the caller asks for that with keepCaretInView. Edits by command go
// through the history.
MemoSelectBy MemoClickCounter::press(long long nowMs, int x, int y, bool doubleClick, bool extend,
                                     const Limits& limits) {
    if (doubleClick) {
        afterDouble_ = true;
        doubleMs_ = nowMs;
        doubleX_ = x;
        doubleY_ = y;
        return MemoSelectBy::Words;
    }
    // The time runs from the double click and the limit itself is too late: with an interval of
    // 500 and a double click at 1000, a press at 1499 selects lines and one at 1500 does not. The
    // distances include their limits.
    const bool third = afterDouble_ && !extend && nowMs - doubleMs_ < limits.intervalMs &&
                       std::abs(x - doubleX_) <= limits.nearX &&
                       std::abs(y - doubleY_) <= limits.nearY;
    afterDouble_ = false;  // a fourth click is a click again
    return third ? MemoSelectBy::Lines : MemoSelectBy::Characters;
}

MemoView::MemoView(MemoText::Measure measure, MemoViewSettings settings)
    : text_(std::move(measure)), settings_(settings) {}

void MemoView::setText(std::u16string_view text) {
    text_.setText(text);
    history_.clear();
    topRow_ = 0;
    xOffset_ = 0;
}

void MemoView::setLines(std::vector<std::u16string> lines) {
    text_.setLines(std::move(lines));
    history_.clear();
    topRow_ = 0;
    xOffset_ = 0;
}

// ---- Geometry -----------------------------------------------------------------------------

void MemoView::setViewport(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    relayOut();
    fit();
}

void MemoView::setRowHeight(int pixels) {
    // Kept at 1 or more because pageRows, positionAt and rowsCrossing divide by it.
    rowHeight_ = std::max(1, pixels);
    fit();
}

void MemoView::setWraps(bool wraps) {
    settings_.wraps = wraps;
    relayOut();
    fit();
}

void MemoView::setCaretWidth(int pixels) {
    settings_.caretWidth = std::max(0, pixels);
    fit();
}

int MemoView::textWidth() const {
    // The floor of 0 also keeps relayOut correct: a width of 3 with margins of 2 and 2 would give
    // -1, which MemoText takes as kNoWrap.
    return std::max(0, width_ - settings_.marginLeft - settings_.marginRight);
}

std::size_t MemoView::pageRows() const {
    // Counts whole rows only, but at least 1, so paging still moves in a box lower than one row.
    return static_cast<std::size_t>(std::max(1, (height_ - settings_.marginTop) / rowHeight_));
}

// Lays the rows out for the text's width when it changed, the text at the top kept there.
void MemoView::relayOut() {
    const int width = settings_.wraps ? textWidth() : MemoText::kNoWrap;
    if (width == text_.wrapWidth()) return;
    // The top is remembered as line and column because row numbers change with the width. An edit
    // may have left topRow_ past the last row, hence the min.
    const MemoRow top = text_.row(std::min(topRow_, text_.rowCount() - 1));
    text_.setWrapWidth(width);
    topRow_ = text_.rowOf({top.line, top.begin});
}

void MemoView::remeasure() {
    // Unlike relayOut, this has no test for an unchanged width: new advances can move the breaks
    // at the same width.
    const MemoRow top = text_.row(std::min(topRow_, text_.rowCount() - 1));
    text_.remeasure();
    topRow_ = text_.rowOf({top.line, top.begin});
    fit();
}

// ---- Scrolling ----------------------------------------------------------------------------

std::size_t MemoView::maxTopRow() const {
    const std::size_t rows = text_.rowCount();
    const std::size_t page = pageRows();
    // The last page stays full: 10 rows with a page of 4 stop at top row 6. The test keeps the
    // unsigned difference from wrapping round.
    return rows > page ? rows - page : 0;
}

int MemoView::maxXOffset() const {
    if (settings_.wraps) return 0;
    // The caret's width is added so that a caret after the last character of the widest row can
    // still be shown.
    return std::max(0, text_.widestRow() + settings_.caretWidth - textWidth());
}

bool MemoView::scrollTo(std::size_t topRow, int xOffset) {
    topRow = std::min(topRow, maxTopRow());
    xOffset = std::clamp(xOffset, 0, maxXOffset());
    if (topRow == topRow_ && xOffset == xOffset_) return false;
    topRow_ = topRow;
    xOffset_ = xOffset;
    return true;
}

bool MemoView::scrollRows(long long rows) {
    // Worked out signed, so scrolling up past the start gives 0 and not a huge unsigned row.
    const long long top = std::max(0LL, static_cast<long long>(topRow_) + rows);
    return scrollTo(static_cast<std::size_t>(top), xOffset_);
}

bool MemoView::keepCaretInView() {
    const MemoPosition caret = text_.caret();
    const std::size_t row = text_.rowOf(caret);
    const std::size_t page = pageRows();
    std::size_t top = std::min(topRow_, maxTopRow());
    if (row < top) top = row;
    // Scrolls just far enough to make the caret's row the last whole one: with a page of 4 and top
    // row 2, a caret in row 7 gives top row 4.
    if (row >= top + page) top = row + 1 - page;
    int x = xOffset_;
    if (!settings_.wraps) {
        const int width = textWidth();
        const int margin = settings_.caretReturn == MemoCaretReturn::AThirdInside ? width / 3 : 0;
        const int caretX = text_.xOf(caret);
        if (caretX < x) x = caretX - margin;
        // With a width of 300, a margin of 100, a caret 1 wide at 500 and no offset, x becomes
        // 301, which leaves 100 pixels free to the caret's right. Values beyond the ends are
        // clamped by scrollTo.
        if (caretX + settings_.caretWidth > x + width) {
            x = caretX + settings_.caretWidth - width + margin;
        }
    }
    return scrollTo(top, x);
}

// ---- Points and rows ----------------------------------------------------------------------

MemoPosition MemoView::positionAt(int x, int y) const {
    const long long dy = static_cast<long long>(y) - settings_.marginTop;
    // Rounds down above the text too: with rows of 20, a dy of -1 gives row offset -1, where plain
    // division would give 0. autoScroll needs this to reach the row above the top one.
    const long long offset = dy >= 0 ? dy / rowHeight_ : -((-dy + rowHeight_ - 1) / rowHeight_);
    const long long last = static_cast<long long>(text_.rowCount()) - 1;
    const long long row =
        std::clamp<long long>(static_cast<long long>(topRow_) + offset, 0, std::max(0LL, last));
    return text_.positionAt(static_cast<std::size_t>(row), x - settings_.marginLeft + xOffset_);
}

MemoView::Point MemoView::pointOf(MemoPosition position) const {
    const long long row = static_cast<long long>(text_.rowOf(position));
    return {settings_.marginLeft + static_cast<long long>(text_.xOf(position)) - xOffset_,
            settings_.marginTop + (row - static_cast<long long>(topRow_)) * rowHeight_};
}

std::pair<std::size_t, std::size_t> MemoView::rowsCrossing(int top, int bottom) const {
    const int from = std::max(0, top - settings_.marginTop);
    const int to = std::max(0, bottom - settings_.marginTop);
    const std::size_t first = topRow_ + static_cast<std::size_t>(from / rowHeight_);
    // The end is rounded up so that a partly covered row counts: with no margin, rows of 20 and
    // top row 5, the strip from 10 to 41 gives rows 5 to 7, returned as 5 and 8.
    const std::size_t end = std::min(
        text_.rowCount(), topRow_ + static_cast<std::size_t>((to + rowHeight_ - 1) / rowHeight_));
    // A strip below the last row gives an empty range, not one that ends before it starts.
    return {first, std::max(first, end)};
}

bool MemoView::outside(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_;
}

MemoRowSelection MemoView::rowSelection(std::size_t rowIndex) const {
    if (!text_.hasSelection()) return {};
    const MemoRow row = text_.row(rowIndex);
    const auto [start, end] = text_.selection();
    if (row.line < start.line || row.line > end.line) return {};
    const std::size_t length = text_.line(row.line).size();
    const std::size_t from = start.line == row.line ? start.column : 0;
    const std::size_t to = end.line == row.line ? end.column : length;
    MemoRowSelection selected;
    selected.from = std::clamp(from, row.begin, row.end);
    // Clamping to selected.from leaves rows beside the selection empty: for columns 10 to 15, a
    // row of 0 to 8 gives 8 to 8, and a row of 16 to 20 gives 16 to 16.
    selected.to = std::clamp(to, selected.from, row.end);
    selected.lineEnd = end.line > row.line && row.end == length;
    return selected;
}

// ---- The user -----------------------------------------------------------------------------

void MemoView::page(bool down, bool extend) {
    const std::size_t rows = pageRows();
    // View and caret move by the same number of rows, so the caret keeps its height in the box
    // until one of them meets an end of the text.
    scrollRows(down ? static_cast<long long>(rows) : -static_cast<long long>(rows));
    text_.move(down ? MemoText::Move::PageDown : MemoText::Move::PageUp, extend, rows);
}

void MemoView::press(int x, int y, MemoSelectBy by, bool extend) {
    const MemoPosition at = positionAt(x, y);
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
    // Must be set before unitAt, which reads it to choose between word and line.
    dragBy_ = by;
    if (by == MemoSelectBy::Characters) {
        text_.setCaret(at, extend);
        return;
    }
    std::tie(unitStart_, unitEnd_) = unitAt(at);
    text_.select(unitStart_, unitEnd_);
}

MemoSelectBy MemoView::click(int x, int y, long long nowMs, bool doubleClick, bool extend,
                             const MemoClickCounter::Limits& limits) {
    const MemoSelectBy by = clicks_.press(nowMs, x, y, doubleClick, extend, limits);
    press(x, y, by, extend);
    return by;
}

bool MemoView::dragTo(int x, int y) {
    if (!dragging_) return false;
    dragX_ = x;
    dragY_ = y;
    return extendSelectionTo(positionAt(x, y));
}

bool MemoView::autoScroll() {
    if (!dragging_ || !outside(dragX_, dragY_)) return false;
    // The stored point is converted again with the current scroll position, so each call reaches
    // further only if the view has scrolled since the last. A point further above or below the box
    // takes in more rows per call.
    return extendSelectionTo(positionAt(dragX_, dragY_));
}

// The word, or the line with its line end, at the position: what a drag by words or lines
// takes whole.
std::pair<MemoPosition, MemoPosition> MemoView::unitAt(MemoPosition position) {
    if (dragBy_ == MemoSelectBy::Lines) {
        const std::size_t line = position.line;
        const MemoPosition end = line + 1 < text_.lineCount()
                                     ? MemoPosition{line + 1, 0}
                                     : MemoPosition{line, text_.line(line).size()};
        return {{line, 0}, end};
    }
    // Finds the word by really selecting it, so callers must set the selection they want
    // afterwards.
    text_.selectWordAt(position);
    return text_.selection();
}

// The selection from where the drag began (a character, or the word or line pressed on) to
// the position, which a drag by words or lines moves to the far end of its word or line.
bool MemoView::extendSelectionTo(MemoPosition to) {
    // Both are read before unitAt, which may change the selection; the result compares against
    // them.
    const MemoPosition anchor = text_.anchor();
    const MemoPosition caret = text_.caret();
    if (dragBy_ == MemoSelectBy::Characters) {
        if (to == caret) return false;
        text_.setCaret(to, true);
        return true;
    }
    const auto [start, end] = unitAt(to);
    if (to < unitStart_) {
        // Dragging back anchors at the far end of the pressed unit to keep it selected: in "one
        // two three", pressing on "two" and dragging to "one" gives anchor 7 and caret 0.
        text_.select(unitEnd_, start);
    } else {
        text_.select(unitStart_, std::max(end, unitEnd_));
    }
    return text_.anchor() != anchor || text_.caret() != caret;
}

bool MemoView::run(MemoCommand command, MemoClipboard& clipboard) {
    switch (command) {
        case MemoCommand::Undo:
            history_.undo();
            return true;
        case MemoCommand::Cut:
        case MemoCommand::Copy:
            if (!text_.hasSelection()) return false;
            clipboard.setText(text_.selectedText(settings_.lineEnd));
            // False because copying changes neither text nor selection; for Cut the clipboard is
            // filled before the selection is erased.
            if (command == MemoCommand::Copy) return false;
            history_.eraseSelection();
            return true;
        case MemoCommand::Paste: {
            const std::u16string pasted = clipboard.text();
            // An empty clipboard leaves the selection alone instead of replacing it with nothing.
            if (pasted.empty()) return false;
            history_.insert(pasted);
            return true;
        }
        case MemoCommand::Delete:
            if (!text_.hasSelection()) return false;
            history_.eraseSelection();
            return true;
        case MemoCommand::SelectAll:
            text_.selectAll();
            return true;
        case MemoCommand::Redo:
            history_.redo();
            return true;
    }
    return false;
}

// ---- The context menu ---------------------------------------------------------------------

std::vector<MemoMenuItem> memoMenu(const MemoView& view, bool clipboardHasText) {
    const bool selected = view.text().hasSelection();
    return {
        {MemoCommand::Undo, form::kMemoMenuUndo, view.history().canUndo(), false},
        {MemoCommand::Cut, form::kMemoMenuCut, selected, true},
        {MemoCommand::Copy, form::kMemoMenuCopy, selected, false},
        {MemoCommand::Paste, form::kMemoMenuPaste, clipboardHasText, false},
        {MemoCommand::Delete, form::kMemoMenuDelete, selected, false},
        {MemoCommand::SelectAll, form::kMemoMenuSelectAll, view.text().textLength(1) > 0, true},
    };
}

}  // namespace tovrek
