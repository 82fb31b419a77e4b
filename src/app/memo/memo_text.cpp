// memo_text.cpp - the memo's lines, rows, caret and edits.
#include "memo_text.h"

#include <algorithm>  // std::upper_bound, std::max
#include <iterator>   // moving new lines in

namespace tovrek {
namespace {

// Code points below this have their advances in a flat table, the others in a map.
constexpr std::size_t kPlane = 0x10000;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at column and how many units it takes; a lone surrogate stands for itself.
char32_t codePointAt(const std::u16string& text, std::size_t column, std::size_t& units) {
    const char16_t c = text[column];
    // The size is checked before the next unit is read, so a high surrogate at the end of a line
    // counts as one unit. The caller must pass a column inside the text.
    if (isHighSurrogate(c) && column + 1 < text.size() && isLowSurrogate(text[column + 1])) {
        units = 2;
        // For D83D DE00 the halves give 0x3D << 10 = 0xF400 and 0x200, and with 0x10000 the sum is
        // 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
               (static_cast<char32_t>(text[column + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// The start of the character that ends at column (column > 0).
std::size_t previousBoundary(const std::u16string& text, std::size_t column) {
    // The test for 2 comes first, since column - 2 would wrap round at column 1.
    if (column >= 2 && isLowSurrogate(text[column - 1]) && isHighSurrogate(text[column - 2])) {
        return column - 2;
    }
    return column - 1;
}

std::size_t nextBoundary(const std::u16string& text, std::size_t column) {
    std::size_t units = 1;
    codePointAt(text, column, units);
    return column + units;
}

bool isBlank(char32_t c) {
    // U+3000 is the ideographic space, so Japanese text wraps and moves by words at it as at an
    // ASCII space.
    return c == u' ' || c == u'\t' || c == 0x3000;
}

// Word moves and double-clicks treat runs of one class as a unit.
enum class CharClass { Blank, Punctuation, Word };

CharClass classOf(char32_t c) {
    if (isBlank(c)) return CharClass::Blank;
    // Only ASCII can be punctuation. Everything from 0x80 up that is not blank counts as Word, so
    // kana, kanji and full-width signs in a row form a single word.
    if (c < 0x80 && !(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') &&
        !(c >= u'a' && c <= u'z') && c != u'_') {
        return CharClass::Punctuation;
    }
    return CharClass::Word;
}

CharClass classAt(const std::u16string& text, std::size_t column) {
    std::size_t units = 1;
    return classOf(codePointAt(text, column, units));
}

// Splits text at CR LF, LF and lone CR.
std::vector<std::u16string> splitLines(std::u16string_view text) {
    // Starting with one empty line means the result is never empty: "" gives one line, and "a\n"
    // gives "a" and "". replace() relies on this when it takes parts.back().
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t end = lineEndAt(text, i); end > 0) {
            // The loop's own ++i steps over the last unit of the line end: for CR LF at 3, i
            // becomes 4 here and 5 on the next round.
            i += end - 1;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// The farthest place in a row that still shows on it: a wrapped row's end is the next row's
// start, so there it is the start of its last character.
std::size_t lastColumnOfRow(const std::u16string& text, const MemoRow& r, bool lastRowOfLine) {
    if (lastRowOfLine || r.end == r.begin) return r.end;
    return previousBoundary(text, r.end);
}

}  // namespace

// One empty line with one empty layout is the smallest state. Building the index at once makes
// firstRow_ {0, 1}, so rowCount() is 1 before any text is set.
MemoText::MemoText(Measure measure) : measure_(std::move(measure)), lines_(1), layout_(1) {
    updateRowIndex(0);
}

// ---- Advances ---------------------------------------------------------------------------

int MemoText::advance(char32_t c) const {
    if (c < kPlane) {
        // The table is allocated on the first lookup, with -1 for "not measured yet". Measured
        // advances are raised to at least 0, so they can't be mistaken for that mark.
        if (bmpAdvances_.empty()) bmpAdvances_.assign(kPlane, -1);
        int& known = bmpAdvances_[c];
        if (known < 0) known = std::max(0, measure_(c));
        return known;
    }
    const auto found = otherAdvances_.find(c);
    if (found != otherAdvances_.end()) return found->second;
    const int measured = std::max(0, measure_(c));
    otherAdvances_.emplace(c, measured);
    return measured;
}

int MemoText::advanceAt(const std::u16string& text, std::size_t column, std::size_t& units) const {
    return advance(codePointAt(text, column, units));
}

// Needed whenever the measure function would give other widths. Both caches go before the layout,
// because layAll() reads its advances through them.
void MemoText::remeasure() {
    bmpAdvances_.clear();
    otherAdvances_.clear();
    layAll();
}

// ---- Text -------------------------------------------------------------------------------

void MemoText::setText(std::u16string_view text) {
    setLines(splitLines(text));
}

void MemoText::setLines(std::vector<std::u16string> lines) {
    // lines_ must hold at least one line: size() - 1 and back() are used without a check
    // throughout the class.
    if (lines.empty()) lines.emplace_back();
    lines_ = std::move(lines);
    // Old positions may not exist in the new text, so caret and anchor return to the start.
    caret_ = anchor_ = {};
    goalX_ = -1;
    layAll();
}

std::u16string MemoText::text(std::u16string_view lineEnd) const {
    std::u16string all;
    all.reserve(textLength(lineEnd.size()));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) all += lineEnd;
        all += lines_[i];
    }
    return all;
}

std::size_t MemoText::textLength(std::size_t lineEndLength) const {
    // There is one line end fewer than there are lines: "ab" and "c" with a two-unit end give 2 +
    // 2 + 1 = 5.
    std::size_t length = (lines_.size() - 1) * lineEndLength;
    for (const std::u16string& line : lines_) length += line.size();
    return length;
}

// ---- Rows -------------------------------------------------------------------------------

void MemoText::setWrapWidth(int pixels) {
    // All negative widths become the one value kNoWrap, so that the comparison below sees a change
    // from one negative width to another as no change.
    const int width = pixels < 0 ? kNoWrap : pixels;
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    layAll();
}

// Breaks one line into rows. One blank may hang past the width at a row's end, so a row
// breaks after a blank rather than before it; a second overflowing blank starts a new row.
void MemoText::layLine(std::size_t index) {
    // The layout must be emptied first, because layRows() appends row starts and only ever raises
    // widestRow. Callers have to run updateRowIndex() afterwards.
    layout_[index] = Line{};
    layRows(index, 0, nullptr);
}

// After an edit inside one line only some rows can change. A row's end is decided at a
// character no further on than the next row's start, so every row whose next row starts
// before the edit (and before the character in front of it, which may pair with what was
// put in) stays. Rows are laid out from a row's start knowing nothing before it, so once a
// new row starts where an old one did (shifted by the edit), the old rows after it hold as
// they were: typing costs a few rows, not the line.
void MemoText::relayEditedLine(std::size_t index, std::size_t from, std::size_t oldTo,
                               std::size_t newTo) {
    Line& line = layout_[index];
    // The old starts are moved out here, before rowStarts is refilled, and layRows() compares with
    // them. The line in lines_ must already hold the new text, while oldTo still counts in the old
    // one.
    LineEdit edit{from, oldTo, newTo, std::move(line.rowStarts), line.widestRow};
    const std::size_t guard = edit.from > 0 ? edit.from - 1 : 0;
    const auto before = static_cast<std::size_t>(
        std::lower_bound(edit.oldStarts.begin(), edit.oldStarts.end(), guard) -
        edit.oldStarts.begin());
    // With old starts 10, 20, 30 and an edit at 25, guard is 24 and two starts lie before it. One
    // is kept and the layout resumes at 10. The start at 20 has to be decided again because a word
    // wraps when a character beyond that start overflows.
    const std::size_t kept = before >= 1 ? before - 1 : 0;  // rows 2 to kept + 1 stay
    const std::size_t begin = kept == 0 ? 0 : edit.oldStarts[kept - 1];
    line.rowStarts.assign(edit.oldStarts.begin(),
                          edit.oldStarts.begin() + static_cast<std::ptrdiff_t>(kept));
    layRows(index, begin, &edit);
}

// The first row's start, 0, is not stored in rowStarts, so a line has one row more than it has
// entries. begin must be a row start, and the entries up to it must be in place already. Without
// an edit the line is laid out to its end.
void MemoText::layRows(std::size_t index, std::size_t begin, const LineEdit* edit) {
    const std::u16string& text = lines_[index];
    Line& line = layout_[index];
    // Starts a row; true when the rest of the line is known from the old layout.
    const auto startRow = [&](std::size_t at) {
        line.rowStarts.push_back(static_cast<std::uint32_t>(at));
        // A row that starts before the end of the inserted text has no counterpart in the old
        // layout.
        if (!edit || at < edit->newTo) return false;
        // The text from here on is the old text from oldStart on.
        const std::size_t oldStart = at - edit->newTo + edit->oldTo;
        const auto& old = edit->oldStarts;
        auto same = std::lower_bound(old.begin(), old.end(), oldStart);
        // No old row began at this place, so the layout has to go on character by character.
        if (same == old.end() || *same != oldStart) return false;
        // The matching start was pushed above, hence the increment first. If an edit moved its end
        // from 8 to 10, a new start at 20 matches the old 18, and an old start at 28 is taken over
        // as 30.
        for (++same; same != old.end(); ++same) {
            line.rowStarts.push_back(static_cast<std::uint32_t>(*same - edit->oldTo + edit->newTo));
        }
        return true;
    };
    int x = 0;
    std::size_t rowBegin = begin;
    std::size_t afterBlank = 0;  // where the row may break after its last blank (0: nowhere)
    int xAfterBlank = 0;
    bool known = false;
    for (std::size_t column = begin; column < text.size() && !known;) {
        std::size_t units = 1;
        const char32_t c = codePointAt(text, column, units);
        const int a = advance(c);
        // The test of column against rowBegin gives a row at least one character, so one wider
        // than the box still gets placed and the loop moves on.
        const bool overflows = wrapWidth_ != kNoWrap && column > rowBegin && x + a > wrapWidth_;
        // A blank that overflows stays while x is still within the width. With width 40 and
        // advances of 10, the blank in "abcd ef" begins at 40 and hangs to 50; the "e" then breaks
        // the row at column 5. A second blank would find x at 50 and start a row itself.
        if (overflows && (!isBlank(c) || x > wrapWidth_)) {
            line.widestRow = std::max(line.widestRow, x);
            if (!isBlank(c) && afterBlank > rowBegin) {
                // The word moves to a row of its own, and breaks there too if it is too wide.
                rowBegin = afterBlank;
                // x keeps the part of the word already passed. In "ab cde" with width 50 and
                // advances of 10, "e" overflows at 50, the blank ended at 30, and the new row
                // starts with 20 for "cd".
                x -= xAfterBlank;
                known = startRow(rowBegin);
                // The moved part and this character may still be too wide together. With width 40,
                // a blank and two letters of 10 and then a character of 30, x falls from 30 to 20,
                // and 20 + 30 overflows again, so this character starts another row.
                if (!known && x + a > wrapWidth_ && column > rowBegin) {
                    line.widestRow = std::max(line.widestRow, x);
                    rowBegin = column;
                    x = 0;
                    known = startRow(rowBegin);
                }
            } else {
                // There is no blank to break after, or the character is itself a surplus blank, so
                // the row is cut right in front of it.
                rowBegin = column;
                x = 0;
                known = startRow(rowBegin);
            }
            afterBlank = 0;
        }
        x += a;
        // The break place is noted after the blank has been added, so the blank stays on the row
        // it ends.
        if (isBlank(c)) {
            afterBlank = column + units;
            xAfterBlank = x;
        }
        column += units;
    }
    // When the old rows were taken over, x covers only the beginning of a row and says nothing
    // about its width.
    if (!known) line.widestRow = std::max(line.widestRow, x);
    // Rows kept or taken over are not measured again, so the old maximum stands in for them. After
    // such an edit widestRow is an upper bound, which can stay above the real width until
    // layLine() lays the line out afresh.
    if (edit) line.widestRow = std::max(line.widestRow, edit->oldWidest);
}

void MemoText::layAll() {
    layout_.assign(lines_.size(), Line{});
    for (std::size_t i = 0; i < lines_.size(); ++i) layLine(i);
    updateRowIndex(0);
}

// firstRow_[i] is the number of rows before line i, and the extra last entry is the total: lines
// of 1, 3 and 2 rows give 0, 1, 4, 6. The layouts from fromLine on must be finished, and the
// entries before fromLine must still hold.
void MemoText::updateRowIndex(std::size_t fromLine) {
    firstRow_.resize(lines_.size() + 1);
    if (fromLine == 0) firstRow_[0] = 0;
    for (std::size_t i = std::max<std::size_t>(fromLine, 1); i <= lines_.size(); ++i) {
        firstRow_[i] = firstRow_[i - 1] + layout_[i - 1].rowStarts.size() + 1;
    }
}

std::size_t MemoText::rowCount() const {
    return firstRow_.back();
}

MemoRow MemoText::row(std::size_t index) const {
    // An index past the end means the last row; rowCount() is at least 1.
    index = std::min(index, rowCount() - 1);
    const auto after = std::upper_bound(firstRow_.begin(), firstRow_.end(), index);
    const std::size_t line = static_cast<std::size_t>(after - firstRow_.begin()) - 1;
    const std::size_t r = index - firstRow_[line];
    const std::vector<std::uint32_t>& starts = layout_[line].rowStarts;
    return MemoRow{line, r == 0 ? 0 : starts[r - 1],
                   r < starts.size() ? starts[r] : lines_[line].size()};
}

std::size_t MemoText::rowOf(MemoPosition position) const {
    position = clamp(position);
    const std::vector<std::uint32_t>& starts = layout_[position.line].rowStarts;
    // A column equal to a row start belongs to the row that starts there: with starts 5 and 9,
    // column 5 is on the second row and column 4 on the first.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position.column);
    return firstRow_[position.line] + static_cast<std::size_t>(after - starts.begin());
}

// Both columns must be character boundaries; an end inside a surrogate pair would count the whole
// pair. xOf() ensures this by clamping.
int MemoText::widthBetween(std::size_t line, std::size_t from, std::size_t to) const {
    const std::u16string& text = lines_[line];
    int width = 0;
    for (std::size_t column = from; column < to;) {
        std::size_t units = 1;
        width += advanceAt(text, column, units);
        column += units;
    }
    return width;
}

int MemoText::xOf(MemoPosition position) const {
    position = clamp(position);
    const MemoRow r = row(rowOf(position));
    return widthBetween(r.line, r.begin, position.column);
}

MemoPosition MemoText::positionAt(std::size_t rowIndex, int x) const {
    const MemoRow r = row(rowIndex);
    const std::u16string& text = lines_[r.line];
    const bool lastRow = r.end == text.size();
    const std::size_t last = lastColumnOfRow(text, r, lastRow);
    int left = 0;
    for (std::size_t column = r.begin; column < last;) {
        std::size_t units = 1;
        const int a = advanceAt(text, column, units);
        // The half is rounded up: with an advance of 7, x from 0 to 3 gives the place before the
        // character and 4 the one after. An x left of the row gives its beginning, one beyond it
        // the last place that still shows on this row.
        if (x < left + (a + 1) / 2) return {r.line, column};
        left += a;
        column += units;
    }
    return {r.line, last};
}

int MemoText::rowWidth(std::size_t rowIndex) const {
    const MemoRow r = row(rowIndex);
    return widthBetween(r.line, r.begin, r.end);
}

void MemoText::rowAdvances(std::size_t rowIndex, std::vector<int>& advances) const {
    const MemoRow r = row(rowIndex);
    const std::u16string& text = lines_[r.line];
    advances.clear();
    advances.reserve(r.end - r.begin);
    for (std::size_t column = r.begin; column < r.end;) {
        std::size_t units = 1;
        advances.push_back(advanceAt(text, column, units));
        // The list has one entry per UTF-16 unit, so the second half of a pair gets 0 and the
        // indexes stay in step with the columns.
        if (units == 2) advances.push_back(0);
        column += units;
    }
}

int MemoText::widestRow() const {
    int widest = 0;
    for (const Line& line : layout_) widest = std::max(widest, line.widestRow);
    return widest;
}

// ---- Caret and selection ----------------------------------------------------------------

MemoPosition MemoText::clamp(MemoPosition position) const {
    position.line = std::min(position.line, lines_.size() - 1);
    const std::u16string& text = lines_[position.line];
    position.column = std::min(position.column, text.size());
    // A column between the halves of a pair moves back to the pair's start, so that no edit or
    // selection splits a character.
    if (position.column > 0 && position.column < text.size() &&
        isLowSurrogate(text[position.column]) && isHighSurrogate(text[position.column - 1])) {
        --position.column;
    }
    return position;
}

std::pair<MemoPosition, MemoPosition> MemoText::selection() const {
    // The pair is in text order whichever way the selection was made, which the editing code needs
    // for its from and to.
    return caret_ < anchor_ ? std::pair{caret_, anchor_} : std::pair{anchor_, caret_};
}

void MemoText::setCaret(MemoPosition position, bool extend) {
    caret_ = clamp(position);
    if (!extend) anchor_ = caret_;
    goalX_ = -1;
}

void MemoText::select(MemoPosition anchor, MemoPosition caret) {
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
    goalX_ = -1;
}

void MemoText::selectAll() {
    select({}, {lines_.size() - 1, lines_.back().size()});
}

void MemoText::selectWordAt(MemoPosition position) {
    position = clamp(position);
    const std::u16string& text = lines_[position.line];
    if (text.empty()) {
        select(position, position);
        return;
    }
    std::size_t at = position.column;
    // At the end of the line there is no character to look at, so the last one decides.
    if (at == text.size()) at = previousBoundary(text, at);
    const CharClass kind = classAt(text, at);
    std::size_t begin = at;
    while (begin > 0) {
        const std::size_t before = previousBoundary(text, begin);
        if (classAt(text, before) != kind) break;
        begin = before;
    }
    std::size_t end = nextBoundary(text, at);
    if (kind != CharClass::Punctuation) {
        while (end < text.size() && classAt(text, end) == kind) end = nextBoundary(text, end);
    }
    select({position.line, begin}, {position.line, end});
}

std::u16string MemoText::selectedText(std::u16string_view lineEnd) const {
    const auto [from, to] = selection();
    // Without a selection both ends are equal and this gives an empty string.
    if (from.line == to.line) return lines_[from.line].substr(from.column, to.column - from.column);
    std::u16string text = lines_[from.line].substr(from.column);
    for (std::size_t i = from.line + 1; i < to.line; ++i) {
        text += lineEnd;
        text += lines_[i];
    }
    text += lineEnd;
    text.append(lines_[to.line], 0, to.column);
    return text;
}

void MemoText::move(Move how, bool extend, std::size_t pageRows) {
    MemoPosition to = caret_;
    const std::u16string& text = lines_[to.line];
    int keepX = -1;
    switch (how) {
        case Move::Left:
            // An arrow without Shift only drops the selection: the caret goes to its near end and
            // takes no further step.
            if (!extend && hasSelection()) {
                to = selection().first;
            } else if (to.column > 0) {
                to.column = previousBoundary(text, to.column);
            } else if (to.line > 0) {
                to = {to.line - 1, lines_[to.line - 1].size()};
            }
            break;
        case Move::Right:
            if (!extend && hasSelection()) {
                to = selection().second;
            } else if (to.column < text.size()) {
                to.column = nextBoundary(text, to.column);
            } else if (to.line + 1 < lines_.size()) {
                to = {to.line + 1, 0};
            }
            break;
        case Move::WordLeft:
            // From the start of a line the word move goes no further than the end of the line
            // before; the next one enters its words.
            if (to.column == 0) {
                if (to.line > 0) to = {to.line - 1, lines_[to.line - 1].size()};
                break;
            }
            // Blanks are passed first, then one run of a single class: from the end of "ab  " the
            // caret lands at 0.
            while (to.column > 0 &&
                   classAt(text, previousBoundary(text, to.column)) == CharClass::Blank) {
                to.column = previousBoundary(text, to.column);
            }
            if (to.column > 0) {
                const CharClass kind = classAt(text, previousBoundary(text, to.column));
                while (to.column > 0 && classAt(text, previousBoundary(text, to.column)) == kind) {
                    to.column = previousBoundary(text, to.column);
                }
            }
            break;
        case Move::WordRight:
            if (to.column == text.size()) {
                if (to.line + 1 < lines_.size()) to = {to.line + 1, 0};
                break;
            }
            {
                // Here the run comes first and the blanks after it, so the caret stops at the next
                // word's start: from 0 in "ab  cd" it goes to 4.
                const CharClass kind = classAt(text, to.column);
                while (to.column < text.size() && classAt(text, to.column) == kind) {
                    to.column = nextBoundary(text, to.column);
                }
                while (to.column < text.size() && classAt(text, to.column) == CharClass::Blank) {
                    to.column = nextBoundary(text, to.column);
                }
            }
            break;
        case Move::Up:
        case Move::Down:
        case Move::PageUp:
        case Move::PageDown: {
            // A run of vertical moves keeps the x it began with. A caret at 80 that passes a row
            // only 30 wide returns to 80 on the next long row.
            keepX = goalX_ >= 0 ? goalX_ : xOf(caret_);
            const std::size_t rows =
                (how == Move::Up || how == Move::Down) ? 1 : std::max<std::size_t>(pageRows, 1);
            const std::size_t current = rowOf(caret_);
            const bool up = how == Move::Up || how == Move::PageUp;
            // current is compared before the subtraction because the numbers are unsigned; a page
            // up from row 2 with 10 rows ends at row 0.
            const std::size_t target = up ? (current >= rows ? current - rows : 0)
                                          : std::min(current + rows, rowCount() - 1);
            to = positionAt(target, keepX);
            break;
        }
        case Move::RowStart:
            to.column = row(rowOf(caret_)).begin;
            break;
        case Move::RowEnd: {
            const MemoRow r = row(rowOf(caret_));
            // On a wrapped row the caret stops before the last character, since the row's end
            // column already belongs to the next row.
            to.column = lastColumnOfRow(text, r, r.end == text.size());
            break;
        }
        case Move::TextStart:
            to = {};
            break;
        case Move::TextEnd:
            to = {lines_.size() - 1, lines_.back().size()};
            break;
    }
    setCaret(to, extend);
    // This must follow setCaret(), which clears goalX_. For the moves that are not vertical keepX
    // is -1, so the goal is forgotten.
    goalX_ = keepX;
}

// ---- Editing ----------------------------------------------------------------------------

void MemoText::replace(MemoPosition from, MemoPosition to, std::u16string_view text) {
    std::vector<std::u16string> parts = splitLines(text);
    const std::size_t caretLine = from.line + parts.size() - 1;
    // The text in front of the edit counts only when no line end is inserted: "xy" at column 3
    // leaves the caret at 5, "x\nyz" at 2 on the next line. Both values are taken before parts is
    // moved away.
    const std::size_t caretColumn = parts.back().size() + (parts.size() == 1 ? from.column : 0);
    if (from.line == to.line && parts.size() == 1 && wrapWidth_ != kNoWrap) {
        // Within one wrapped line: only the rows near the edit are laid out again.
        lines_[from.line].replace(from.column, to.column - from.column, parts.front());
        relayEditedLine(from.line, from.column, to.column, caretColumn);
    } else {
        // Without wrapping, an edit within one line comes here too, and the line is laid out anew
        // as a whole.
        replaceLines(from, to, std::move(parts));
    }
    updateRowIndex(from.line);
    // Inserted text that ends in a high surrogate may pair with a low one behind it; clamp() then
    // puts the caret before the pair.
    caret_ = anchor_ = clamp({caretLine, caretColumn});
    goalX_ = -1;
}

void MemoText::replaceLines(MemoPosition from, MemoPosition to, std::vector<std::u16string> parts) {
    // The remains of the old lines join the new parts while lines_ is still untouched. With a
    // single part both go onto the same string: replacing "cd" in "abcdef" by "X" gives "abXef".
    parts.front().insert(0, lines_[from.line], 0, from.column);
    parts.back().append(lines_[to.line], to.column);

    const auto first = static_cast<std::ptrdiff_t>(from.line);
    const auto removed = static_cast<std::ptrdiff_t>(to.line - from.line + 1);
    const auto added = static_cast<std::ptrdiff_t>(parts.size());
    // Reuse the lines that stay, then insert or erase only the difference.
    const std::ptrdiff_t kept = std::min(removed, added);
    for (std::ptrdiff_t i = 0; i < kept; ++i) {
        lines_[static_cast<std::size_t>(first + i)] = std::move(parts[static_cast<std::size_t>(i)]);
    }
    if (added > removed) {
        lines_.insert(lines_.begin() + first + kept, std::make_move_iterator(parts.begin() + kept),
                      std::make_move_iterator(parts.end()));
        // layout_ must grow and shrink in step with lines_, as both are indexed by line. The new
        // entries are empty until the loop at the end lays them out.
        layout_.insert(layout_.begin() + first + kept, static_cast<std::size_t>(added - kept),
                       Line{});
    } else if (removed > added) {
        lines_.erase(lines_.begin() + first + kept, lines_.begin() + first + removed);
        layout_.erase(layout_.begin() + first + kept, layout_.begin() + first + removed);
    }
    // Lines outside the replaced range keep their layout; only their row numbers shift, which
    // replace() sees to through updateRowIndex().
    for (std::ptrdiff_t i = 0; i < added; ++i) layLine(static_cast<std::size_t>(first + i));
}

void MemoText::insert(std::u16string_view text) {
    const auto [from, to] = selection();
    replace(from, to, text);
}

void MemoText::eraseSelection() {
    if (!hasSelection()) return;
    const auto [from, to] = selection();
    replace(from, to, {});
}

void MemoText::eraseBackward() {
    if (hasSelection()) return eraseSelection();
    MemoPosition from = caret_;
    if (from.column > 0) {
        from.column = previousBoundary(lines_[from.line], from.column);
    } else if (from.line > 0) {
        // At the start of a line the erased range is the line end before it, so the two lines
        // become one.
        from = {from.line - 1, lines_[from.line - 1].size()};
    } else {
        return;
    }
    replace(from, caret_, {});
}

void MemoText::eraseForward() {
    if (hasSelection()) return eraseSelection();
    MemoPosition to = caret_;
    if (to.column < lines_[to.line].size()) {
        to.column = nextBoundary(lines_[to.line], to.column);
    } else if (to.line + 1 < lines_.size()) {
        to = {to.line + 1, 0};
    } else {
        return;
    }
    // The range may cross a line end, which joins the next line to this one; the caret stays where
    // it was.
    replace(caret_, to, {});
}

// ---- Flat offsets -----------------------------------------------------------------------

std::size_t MemoText::offsetOf(MemoPosition position, std::size_t lineEndLength) const {
    position = clamp(position);
    std::size_t offset = position.column;
    // With a two-unit line end, the start of "c" after "ab" is 0 + 2 + 2 = 4.
    for (std::size_t i = 0; i < position.line; ++i) offset += lines_[i].size() + lineEndLength;
    return offset;
}

MemoPosition MemoText::positionOfOffset(std::size_t offset, std::size_t lineEndLength) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::size_t length = lines_[i].size();
        // The last line takes whatever offset is left, and clamp() cuts it to the end of the text.
        if (offset <= length || i + 1 == lines_.size()) return clamp({i, offset});
        // For "ab" and "c" with a two-unit end, offset 3 lies between the two units and gives the
        // end of "ab"; offset 4 goes on as 0 in the next line.
        if (offset < length + lineEndLength) return {i, length};  // inside a line end
        offset -= length + lineEndLength;
    }
    return {};
}

}  // namespace tovrek
