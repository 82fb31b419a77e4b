// The memo box: layout from the model, painting of the rows in view, scrolling, the caret,
// keys, mouse, context menu, clipboard and the EDIT messages.

#include "memo_box.h"

#include <imm.h>       // the input method's composition window
#include <usp10.h>     // ScriptStringAnalyse, ScriptStringOut
#include <windowsx.h>  // GET_X_LPARAM, GET_Y_LPARAM

#include <algorithm>  // std::clamp, std::min, std::max
#include <climits>    // INT_MAX
#include <utility>    // std::move

#include "clipboard.h"       // putTextOnClipboard, textFromClipboard
#include "form_layout.h"     // the context menu's texts
#include "scroll_request.h"  // scrollRequestPosition
#include "wide_text.h"       // toWide, fromWide

namespace tovrek::win32 {

namespace {

constexpr int kMargin = 2;         // pixels between the client edge and the text, each side
constexpr int kTabCharacters = 8;  // a tab is as wide as EDIT's default tab stop distance
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollInterval = 50;  // milliseconds between rows while dragging outside
constexpr LRESULT kNoTextLimit = 0x7FFFFFFE;

// The context menu's commands.
enum MenuCommand : UINT {
    kMenuUndo = 1,
    kMenuCut,
    kMenuCopy,
    kMenuPaste,
    kMenuDelete,
    kMenuSelectAll
};

bool keyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

int caretWidth() {
    DWORD width = 1;
    if (!SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0) || width == 0) width = 1;
    return static_cast<int>(std::min<DWORD>(width, 16));
}

int toScrollInt(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

bool isHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// A character beyond the first plane as Uniscribe lays it out. GDI's own text functions take
// its two halves for two characters under Wine and draw two empty boxes; Uniscribe takes the
// pair and finds a font that has it.
class PairLayout {
public:
    PairLayout(HDC dc, const wchar_t (&pair)[2]) {
        if (FAILED(ScriptStringAnalyse(dc, pair, 2, 2 * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK,
                                       0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       &analysis_))) {
            analysis_ = nullptr;
        }
    }
    ~PairLayout() {
        if (analysis_ != nullptr) ScriptStringFree(&analysis_);
    }
    PairLayout(const PairLayout&) = delete;
    PairLayout& operator=(const PairLayout&) = delete;

    // -1 when Uniscribe could not lay it out.
    int width() const {
        const SIZE* size = analysis_ != nullptr ? ScriptString_pSize(analysis_) : nullptr;
        return size != nullptr ? static_cast<int>(size->cx) : -1;
    }
    void draw(int x, int y, const RECT& clip) const {
        if (analysis_ != nullptr) ScriptStringOut(analysis_, x, y, ETO_CLIPPED, &clip, 0, 0, FALSE);
    }

private:
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
};

// The character whose advance stands for c's: ideographs and Hangul syllables are one em wide
// in every font that has them, and the planes beyond the second and third hold no characters
// (or private ones) that a font draws other than its neighbours. Any other character stands
// for itself.
char32_t sameAdvanceAs(char32_t c) {
    struct Range {
        char32_t first, last, measured;
    };
    static constexpr Range kAlike[] = {
        {0x3400, 0x4DBF, 0x4E00},      // CJK ideographs, extension A
        {0x4E00, 0x9FFF, 0x4E00},      // CJK ideographs
        {0xAC00, 0xD7A3, 0xAC00},      // Hangul syllables
        {0xF900, 0xFAFF, 0x4E00},      // CJK compatibility ideographs
        {0x20000, 0x3FFFF, 0x4E00},    // the ideographic planes
        {0x40000, 0xEFFFF, 0x40000},   // unassigned planes
        {0xF0000, 0x10FFFF, 0xF0000},  // private use planes
    };
    for (const Range& range : kAlike) {
        if (c >= range.first && c <= range.last) return range.measured;
    }
    return c;
}

}  // namespace

// ---- The window class -----------------------------------------------------------------------

bool MemoBox::registerClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &MemoBox::procedure;
    wc.cbWndExtra = sizeof(MemoBox*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

MemoBox* MemoBox::fromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    if (std::wstring_view(name) != kClassName) return nullptr;
    return reinterpret_cast<MemoBox*>(GetWindowLongPtrW(hwnd, 0));
}

LRESULT CALLBACK MemoBox::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<MemoBox*>(GetWindowLongPtrW(hwnd, 0));
    if (message == WM_NCCREATE && box == nullptr) {
        box = new MemoBox(hwnd);
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(box));
    }
    if (box == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, 0, 0);
        delete box;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return box->handle(message, wParam, lParam);
}

MemoBox::MemoBox(HWND hwnd)
    : hwnd_(hwnd),
      measureDc_(CreateCompatibleDC(nullptr)),
      initialFont_(measureDc_ != nullptr ? GetCurrentObject(measureDc_, OBJ_FONT) : nullptr),
      text_([this](char32_t c) { return measure(c); }) {
    setFont(nullptr, false);
}

MemoBox::~MemoBox() {
    if (measureDc_ != nullptr) {
        if (initialFont_ != nullptr) SelectObject(measureDc_, initialFont_);
        DeleteDC(measureDc_);
    }
}

void MemoBox::setLines(std::vector<std::u16string> lines) {
    text_.setLines(std::move(lines));
    history_.clear();
    topRow_ = 0;
    xOffset_ = 0;
    changed();
}

// ---- Geometry -------------------------------------------------------------------------------

bool MemoBox::wraps() const {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & ES_AUTOHSCROLL) == 0;
}

RECT MemoBox::textRect() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    RECT text{kMargin, 0, client.right - kMargin, client.bottom};
    if (text.right < text.left) text.right = text.left;
    return text;
}

std::size_t MemoBox::fullRows() const {
    const RECT text = textRect();
    return static_cast<std::size_t>(std::max(1, static_cast<int>(text.bottom) / lineHeight_));
}

std::size_t MemoBox::maxTopRow() const {
    const std::size_t rows = text_.rowCount();
    const std::size_t page = fullRows();
    return rows > page ? rows - page : 0;
}

int MemoBox::maxXOffset() const {
    if (wraps()) return 0;
    const RECT text = textRect();
    return std::max(0, text_.widestRow() + caretWidth() - static_cast<int>(text.right - text.left));
}

// The row under a point of the client area, clamped into the text: above the box is the
// row before the first in view, and so on.
std::size_t MemoBox::rowAt(int y) const {
    long long row = static_cast<long long>(topRow_) +
                    (y >= 0 ? y / lineHeight_ : -((lineHeight_ - 1 - y) / lineHeight_));
    const long long last = static_cast<long long>(text_.rowCount()) - 1;
    return static_cast<std::size_t>(std::clamp(row, 0LL, std::max(0LL, last)));
}

MemoPosition MemoBox::positionAt(POINT client) const {
    const RECT text = textRect();
    return text_.positionAt(rowAt(client.y), static_cast<int>(client.x - text.left) + xOffset_);
}

// Lays the rows out for the box's width, keeping the first text in view at the top.
void MemoBox::layOut() {
    const RECT text = textRect();
    const int width = wraps() ? static_cast<int>(text.right - text.left) : MemoText::kNoWrap;
    if (width == text_.wrapWidth()) return;
    const MemoRow top = text_.row(std::min(topRow_, text_.rowCount() - 1));
    text_.setWrapWidth(width);
    topRow_ = text_.rowOf({top.line, top.begin});
}

void MemoBox::setFont(HFONT font, bool redraw) {
    font_ = font;
    if (measureDc_ != nullptr) {
        SelectObject(measureDc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(measureDc_, &metrics)) {
            lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
            tabAdvance_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth)) * kTabCharacters;
        }
    }
    alikeAdvances_.clear();
    text_.remeasure();
    if (GetFocus() == hwnd_) {
        DestroyCaret();
        showCaret();
    }
    changed();
    if (redraw) UpdateWindow(hwnd_);
}

// The advance of one character in the box's font; the tab has one of its own. Measuring
// costs the system a glyph load (some 15 microseconds under Wine), and a text can hold tens of
// thousands of distinct ideographs: characters that fonts draw all alike are measured once,
// through one of them.
int MemoBox::measure(char32_t c) const {
    if (c == U'\t') return tabAdvance_;
    if (measureDc_ == nullptr) return 0;
    const char32_t measured = sameAdvanceAs(c);
    if (measured != c) {
        auto known =
            std::find_if(alikeAdvances_.begin(), alikeAdvances_.end(),
                         [measured](const auto& entry) { return entry.first == measured; });
        if (known == alikeAdvances_.end()) {
            alikeAdvances_.emplace_back(measured, measure(measured));
            known = alikeAdvances_.end() - 1;
        }
        return known->second;
    }
    wchar_t units[2] = {static_cast<wchar_t>(c), 0};
    int count = 1;
    if (c >= 0x10000 && c <= 0x10FFFF) {
        units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
        const int width = PairLayout(measureDc_, units).width();
        if (width >= 0) return width;
    }
    SIZE size{};
    if (!GetTextExtentPoint32W(measureDc_, units, count, &size)) return 0;
    return std::max(0, static_cast<int>(size.cx));
}

// ---- The view -------------------------------------------------------------------------------

void MemoBox::scrollTo(std::size_t topRow, int xOffset) {
    topRow = std::min(topRow, maxTopRow());
    xOffset = std::clamp(xOffset, 0, maxXOffset());
    if (topRow == topRow_ && xOffset == xOffset_) return;
    topRow_ = topRow;
    xOffset_ = xOffset;
    updateScrollBars();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void MemoBox::scrollRows(long long rows) {
    const long long top = std::max(0LL, static_cast<long long>(topRow_) + rows);
    scrollTo(static_cast<std::size_t>(top), xOffset_);
}

// Both bars stay shown; a bar that has nothing to scroll is disabled, so that the client
// area, and with it the wrapping, never changes with the text.
void MemoBox::updateScrollBars() {
    topRow_ = std::min(topRow_, maxTopRow());
    xOffset_ = std::clamp(xOffset_, 0, maxXOffset());
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    if ((style & WS_VSCROLL) != 0) {
        SCROLLINFO v{};
        v.cbSize = sizeof(v);
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        v.nMax = toScrollInt(text_.rowCount() - 1);
        v.nPage = static_cast<UINT>(toScrollInt(fullRows()));
        v.nPos = toScrollInt(topRow_);
        SetScrollInfo(hwnd_, SB_VERT, &v, TRUE);
    }
    if ((style & WS_HSCROLL) != 0) {
        SCROLLINFO h{};
        h.cbSize = sizeof(h);
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        const RECT text = textRect();
        const int width = std::max(1, static_cast<int>(text.right - text.left));
        // Wrapped rows never need the bar: a range of one page keeps it disabled.
        h.nMax = wraps() ? 0 : std::max(0, maxXOffset() + width - 1);
        h.nPage = wraps() ? 1 : static_cast<UINT>(width);
        h.nPos = xOffset_;
        SetScrollInfo(hwnd_, SB_HORZ, &h, TRUE);
    }
}

void MemoBox::onScroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(hwnd_, bar, &info)) return;
    const auto requested = scrollRequestPosition(info, request, bar == SB_VERT ? 1 : lineHeight_);
    if (!requested) return;
    const long long pos = std::max(0LL, *requested);
    if (bar == SB_VERT) {
        scrollTo(static_cast<std::size_t>(pos), xOffset_);
    } else {
        scrollTo(topRow_, static_cast<int>(std::min<long long>(pos, INT_MAX)));
    }
}

void MemoBox::showCaret() {
    CreateCaret(hwnd_, nullptr, caretWidth(), lineHeight_);
    placeCaret();
    ShowCaret(hwnd_);
}

// The system caret follows the model's caret; off the client area while that is out of view.
void MemoBox::placeCaret() {
    if (GetFocus() != hwnd_) return;
    const MemoPosition caret = text_.caret();
    const std::size_t row = text_.rowOf(caret);
    const RECT text = textRect();
    const long long y =
        (static_cast<long long>(row) - static_cast<long long>(topRow_)) * lineHeight_;
    const long long x = text.left + static_cast<long long>(text_.xOf(caret)) - xOffset_;
    const int outside = -2 * lineHeight_;
    SetCaretPos(x < -caretWidth() || x > text.right ? outside : static_cast<int>(x),
                y < 0 || y > text.bottom ? outside : static_cast<int>(y));
}

void MemoBox::makeCaretVisible() {
    const MemoPosition caret = text_.caret();
    const std::size_t row = text_.rowOf(caret);
    std::size_t top = std::min(topRow_, maxTopRow());
    if (row < top) top = row;
    if (row >= top + fullRows()) top = row + 1 - fullRows();
    int x = xOffset_;
    if (!wraps()) {
        // Out of view sideways, the caret comes back a third of the width inside.
        const RECT text = textRect();
        const int width = static_cast<int>(text.right - text.left);
        const int caretX = text_.xOf(caret);
        if (caretX < x) x = caretX - width / 3;
        if (caretX + caretWidth() > x + width) x = caretX + caretWidth() - width + width / 3;
    }
    scrollTo(top, x);
}

// After the text, the caret or the selection changed: bars, view and caret follow, and the
// box is drawn again.
void MemoBox::changed() {
    updateScrollBars();
    makeCaretVisible();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Draws the part of the client area that the area crosses, rows that it does not cross left
// out.
void MemoBox::paint(HDC dc, const RECT& area) {
    lastPaintedUnits_ = 0;
    HGDIOBJ oldFont = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(SYSTEM_FONT));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    RECT client;
    GetClientRect(hwnd_, &client);
    const RECT text = textRect();
    HBRUSH background = GetSysColorBrush(COLOR_WINDOW);
    const RECT leftMargin{0, 0, text.left, client.bottom};
    const RECT rightMargin{text.right, 0, client.right, client.bottom};
    FillRect(dc, &leftMargin, background);
    FillRect(dc, &rightMargin, background);

    // Only the rows that cross the area to paint.
    const std::size_t rows = text_.rowCount();
    const std::size_t first =
        topRow_ + static_cast<std::size_t>(std::max(0L, area.top) / lineHeight_);
    const std::size_t end =
        std::min(rows, topRow_ + static_cast<std::size_t>(
                                     (std::max(0L, area.bottom) + lineHeight_ - 1) / lineHeight_));
    for (std::size_t row = first; row < end; ++row) {
        paintRow(dc, row, static_cast<int>(row - topRow_) * lineHeight_, text);
    }
    const int below = static_cast<int>(std::max(first, end) - topRow_) * lineHeight_;
    if (below < client.bottom) {
        const RECT rest{text.left, below, text.right, client.bottom};
        FillRect(dc, &rest, background);
    }
    SelectObject(dc, oldFont);
}

// Draws one row in up to three runs (before, in and after the selection), each with the
// model's advances, so that what is drawn is where the caret and the mouse place positions.
void MemoBox::paintRow(HDC dc, std::size_t rowIndex, int y, const RECT& text) {
    const MemoRow row = text_.row(rowIndex);
    const std::u16string& line = text_.line(row.line);
    text_.rowAdvances(rowIndex, advances_);
    const std::size_t count = std::min(advances_.size(), row.end - row.begin);

    // The units in view: those left of the scrolled-off part and right of the box are left out.
    const int width = static_cast<int>(text.right - text.left);
    std::size_t from = 0;
    int fromX = 0;
    while (from < count && fromX + advances_[from] <= xOffset_) fromX += advances_[from++];
    std::size_t to = from;
    for (int x = fromX; to < count && x < xOffset_ + width;) x += advances_[to++];
    while (to < count && advances_[to] == 0) ++to;  // a pair's second half, a combining mark

    // The selected units of this row.
    std::size_t selectedFrom = to;
    std::size_t selectedTo = to;
    if (text_.hasSelection()) {
        const auto [start, end] = text_.selection();
        const std::size_t startColumn = start.line < row.line    ? 0
                                        : start.line == row.line ? start.column
                                                                 : row.end;
        const std::size_t endColumn = end.line > row.line    ? row.end
                                      : end.line == row.line ? end.column
                                                             : 0;
        const std::size_t a = std::clamp(startColumn, row.begin, row.end) - row.begin;
        const std::size_t b = std::clamp(endColumn, row.begin, row.end) - row.begin;
        if (a < b) {
            selectedFrom = std::clamp(a, from, to);
            selectedTo = std::clamp(b, selectedFrom, to);
        }
    }

    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    const int rowLeft = static_cast<int>(text.left) - xOffset_;
    int x = fromX;
    const auto run = [&](std::size_t begin, std::size_t stop, bool selected, bool last) {
        if (begin >= stop && !last) return;
        int runWidth = 0;
        for (std::size_t i = begin; i < stop; ++i) runWidth += advances_[i];
        RECT area{begin == from ? text.left : rowLeft + x, y,
                  last ? text.right : rowLeft + x + runWidth, y + lineHeight_};
        area.left = std::max(area.left, text.left);
        area.right = std::min(area.right, text.right);
        units_.assign(line.begin() + static_cast<std::ptrdiff_t>(row.begin + begin),
                      line.begin() + static_cast<std::ptrdiff_t>(row.begin + stop));
        std::replace(units_.begin(), units_.end(), L'\t', L' ');
        // Pairs are drawn on their own, over blanks that keep their place.
        std::vector<std::pair<std::size_t, int>> pairs;  // unit index, x from the run's start
        for (std::size_t i = 0, pairX = 0; i < units_.size(); pairX += advances_[begin + i++]) {
            if (i + 1 < units_.size() && isHighSurrogate(units_[i]) &&
                isLowSurrogate(units_[i + 1])) {
                pairs.emplace_back(i, static_cast<int>(pairX));
                units_[i] = units_[i + 1] = L' ';
            }
        }
        SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(selected  ? COLOR_HIGHLIGHTTEXT
                                     : enabled ? COLOR_WINDOWTEXT
                                               : COLOR_GRAYTEXT));
        ExtTextOutW(dc, rowLeft + x, y, ETO_OPAQUE | ETO_CLIPPED, &area, units_.data(),
                    static_cast<UINT>(units_.size()), advances_.data() + begin);
        if (!pairs.empty()) {
            SetBkMode(dc, TRANSPARENT);
            for (const auto& [i, pairX] : pairs) {
                const std::size_t at = row.begin + begin + i;
                const wchar_t pair[2] = {static_cast<wchar_t>(line[at]),
                                         static_cast<wchar_t>(line[at + 1])};
                PairLayout(dc, pair).draw(rowLeft + x + pairX, y, area);
            }
            SetBkMode(dc, OPAQUE);
        }
        lastPaintedUnits_ += units_.size();
        x += runWidth;
    };
    run(from, selectedFrom, false, false);
    run(selectedFrom, selectedTo, true, false);
    run(selectedTo, to, false, true);
}

// ---- The user -------------------------------------------------------------------------------

void MemoBox::onKey(WPARAM key) {
    using Move = MemoText::Move;
    const bool shift = keyDown(VK_SHIFT);
    const bool control = keyDown(VK_CONTROL);
    switch (key) {
        case VK_LEFT:
            text_.move(control ? Move::WordLeft : Move::Left, shift);
            break;
        case VK_RIGHT:
            text_.move(control ? Move::WordRight : Move::Right, shift);
            break;
        case VK_UP:
            text_.move(Move::Up, shift);
            break;
        case VK_DOWN:
            text_.move(Move::Down, shift);
            break;
        case VK_HOME:
            text_.move(control ? Move::TextStart : Move::RowStart, shift);
            break;
        case VK_END:
            text_.move(control ? Move::TextEnd : Move::RowEnd, shift);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            // The view moves by a page and the caret with it.
            const std::size_t page = fullRows();
            scrollRows(key == VK_PRIOR ? -static_cast<long long>(page)
                                       : static_cast<long long>(page));
            text_.move(key == VK_PRIOR ? Move::PageUp : Move::PageDown, shift, page);
            break;
        }
        case VK_DELETE:
            if (shift && !control) {
                cut();
                return;
            }
            if (control && !text_.hasSelection()) text_.move(Move::WordRight, true);
            if (text_.hasSelection()) {
                history_.eraseSelection();
            } else {
                history_.eraseForward();
            }
            break;
        case VK_INSERT:
            if (control && !shift) copy();
            if (shift && !control) paste();
            return;
        case VK_TAB:
            // Tab itself moves the focus on (the dialog's business); Ctrl+Tab is a tab here.
            if (!control) return;
            history_.insert(u"\t");
            break;
        default:
            return;
    }
    changed();
}

void MemoBox::onChar(wchar_t unit) {
    // A character beyond the BMP comes as two messages: it is inserted whole.
    if (isHighSurrogate(unit)) {
        pendingHighSurrogate_ = unit;
        return;
    }
    const wchar_t high = pendingHighSurrogate_;
    pendingHighSurrogate_ = 0;
    switch (unit) {
        case 0x01:  // Ctrl+A
            text_.selectAll();
            changed();
            return;
        case 0x03:  // Ctrl+C
            copy();
            return;
        case 0x16:  // Ctrl+V
            paste();
            return;
        case 0x18:  // Ctrl+X
            cut();
            return;
        case 0x1A:  // Ctrl+Z
            undo();
            return;
        case 0x19:  // Ctrl+Y
            history_.redo();
            changed();
            return;
        case L'\b':
            history_.eraseBackward();
            changed();
            return;
        case 0x7F:  // Ctrl+Backspace: the word before the caret
            if (!text_.hasSelection()) text_.move(MemoText::Move::WordLeft, true);
            history_.eraseSelection();
            changed();
            return;
        case L'\r':
        case L'\n':  // Enter, Ctrl+Enter
            replaceSelection(u"\n");
            return;
        case L'\t':
            if (!keyDown(VK_CONTROL)) replaceSelection(u"\t");  // Ctrl+Tab came as a key
            return;
        default:
            break;
    }
    if (unit < 0x20) return;  // other control characters are keys, not text
    std::u16string typed;
    if (high != 0 && isLowSurrogate(unit)) typed.push_back(static_cast<char16_t>(high));
    typed.push_back(static_cast<char16_t>(unit));
    replaceSelection(typed);
}

// A click places the caret (Shift+click extends the selection), a double click takes the
// word; dragging on from either extends by characters or by whole words.
void MemoBox::onButtonDown(POINT client, bool extend, bool wordSelect) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    const MemoPosition at = positionAt(client);
    wordDrag_ = wordSelect;
    if (wordSelect) {
        text_.selectWordAt(at);
        wordAnchor_ = text_.selection();
    } else {
        text_.setCaret(at, extend);
    }
    dragging_ = true;
    dragPoint_ = client;
    SetCapture(hwnd_);
    SetTimer(hwnd_, kAutoScrollTimer, kAutoScrollInterval, nullptr);
    changed();
}

void MemoBox::dragTo(POINT client) {
    dragPoint_ = client;
    const MemoPosition at = positionAt(client);
    if (!wordDrag_) {
        text_.setCaret(at, true);
    } else {
        text_.selectWordAt(at);
        const auto [wordStart, wordEnd] = text_.selection();
        if (at < wordAnchor_.first) {
            text_.select(wordAnchor_.second, wordStart);
        } else {
            text_.select(wordAnchor_.first, std::max(wordEnd, wordAnchor_.second));
        }
    }
    changed();
}

void MemoBox::onMouseMove(POINT client) {
    if (dragging_) dragTo(client);
}

// While the pointer is held outside the text, the selection goes on growing that way.
void MemoBox::onAutoScroll() {
    const RECT text = textRect();
    if (dragging_ && !PtInRect(&text, dragPoint_)) dragTo(dragPoint_);
}

void MemoBox::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    KillTimer(hwnd_, kAutoScrollTimer);
    if (GetCapture() == hwnd_) ReleaseCapture();
}

void MemoBox::onWheel(int delta) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    wheelRest_ += delta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ %= WHEEL_DELTA;
    if (notches == 0) return;
    const long long step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(fullRows())
                                                     : static_cast<long long>(lines);
    scrollRows(-notches * step);
}

// The input method composes where the caret is, in the box's font; its result arrives as
// WM_CHAR through the default window procedure.
void MemoBox::placeComposition() const {
    HIMC context = ImmGetContext(hwnd_);
    if (context == nullptr) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    GetCaretPos(&form.ptCurrentPos);
    ImmSetCompositionWindow(context, &form);
    LOGFONTW font{};
    if (GetObjectW(font_ != nullptr ? font_ : GetStockObject(SYSTEM_FONT), sizeof(font), &font)) {
        ImmSetCompositionFontW(context, &font);
    }
    ImmReleaseContext(hwnd_, context);
}

void MemoBox::onContextMenu(POINT screen) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: at the caret.
        GetCaretPos(&screen);
        screen.y += lineHeight_;
        ClientToScreen(hwnd_, &screen);
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    const UINT selected = text_.hasSelection() ? MF_ENABLED : MF_GRAYED;
    const UINT pastable = IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED;
    const auto add = [menu](UINT flags, UINT command, std::u16string_view caption) {
        AppendMenuW(menu, MF_STRING | flags, command, toWide(caption).c_str());
    };
    add(history_.canUndo() ? MF_ENABLED : MF_GRAYED, kMenuUndo, form::kMemoMenuUndo);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(selected, kMenuCut, form::kMemoMenuCut);
    add(selected, kMenuCopy, form::kMemoMenuCopy);
    add(pastable, kMenuPaste, form::kMemoMenuPaste);
    add(selected, kMenuDelete, form::kMemoMenuDelete);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(text_.textLength(1) > 0 ? MF_ENABLED : MF_GRAYED, kMenuSelectAll, form::kMemoMenuSelectAll);
    const auto command =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         screen.x, screen.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    switch (command) {
        case kMenuUndo:
            undo();
            break;
        case kMenuCut:
            cut();
            break;
        case kMenuCopy:
            copy();
            break;
        case kMenuPaste:
            paste();
            break;
        case kMenuDelete:
            clear();
            break;
        case kMenuSelectAll:
            text_.selectAll();
            changed();
            break;
        default:
            break;
    }
}

// ---- Clipboard and the EDIT messages --------------------------------------------------------

void MemoBox::copy() const {
    if (text_.hasSelection()) putTextOnClipboard(hwnd_, text_.selectedText(u"\r\n"));
}

void MemoBox::cut() {
    if (!text_.hasSelection()) return;
    copy();
    clear();
}

void MemoBox::paste() {
    const std::u16string pasted = textFromClipboard(hwnd_);
    if (!pasted.empty()) replaceSelection(pasted);
}

void MemoBox::clear() {
    if (!text_.hasSelection()) return;
    history_.eraseSelection();
    changed();
}

void MemoBox::undo() {
    history_.undo();
    changed();
}

void MemoBox::replaceSelection(std::u16string_view text) {
    history_.insert(text);
    changed();
}

// WM_GETTEXT: as much of the text (lines joined by CR LF) as fits before the NUL, without
// building the whole text.
LRESULT MemoBox::getText(std::size_t capacity, wchar_t* target) const {
    if (capacity == 0 || target == nullptr) return 0;
    const std::size_t room = capacity - 1;
    std::size_t written = 0;
    const auto put = [&](std::u16string_view part) {
        const std::size_t n = std::min(part.size(), room - written);
        std::copy_n(part.begin(), n, target + written);
        written += n;
    };
    for (std::size_t i = 0; i < text_.lineCount() && written < room; ++i) {
        if (i > 0) put(u"\r\n");
        put(text_.line(i));
    }
    target[written] = L'\0';
    return static_cast<LRESULT>(written);
}

// EM_SETSEL: offsets count CR LF as two; a start of -1 drops the selection, an end of -1 (or
// any negative end) is the end of the text.
void MemoBox::setSelection(long long start, long long end) {
    if (start == -1) {
        text_.setCaret(text_.caret(), false);
    } else {
        const std::size_t length = text_.textLength(2);
        const auto offset = [length](long long value) {
            return value < 0 ? length : std::min(static_cast<std::size_t>(value), length);
        };
        text_.select(text_.positionOfOffset(offset(start), 2),
                     text_.positionOfOffset(offset(end), 2));
    }
    updateScrollBars();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT MemoBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // A name given as a resource number (0xFFFF first) is no text.
            if (create->lpszName != nullptr && create->lpszName[0] != 0xFFFF) {
                text_.setText(fromWide(create->lpszName));
                history_.clear();
            }
            layOut();
            changed();
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd_, &ps)) {
                paint(dc, ps.rcPaint);
                EndPaint(hwnd_, &ps);
            }
            return 0;
        }
        case WM_PRINTCLIENT: {  // the whole box into the caller's DC
            RECT client;
            GetClientRect(hwnd_, &client);
            paint(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // paint() covers everything
        case WM_SIZE:
            layOut();
            changed();
            return 0;
        case WM_SETFONT:
            setFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_ENABLE:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;

        case WM_SETFOCUS:
            showCaret();
            return 0;
        case WM_KILLFOCUS:
            endDrag();
            DestroyCaret();
            pendingHighSurrogate_ = 0;
            return 0;
        case WM_GETDLGCODE: {
            // Arrows and characters stay here, and so do Enter (a line break) and Ctrl+Tab
            // (a tab); Tab and Esc go on to the dialog's keys.
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg != nullptr && msg->message == WM_KEYDOWN &&
                (msg->wParam == VK_RETURN || (msg->wParam == VK_TAB && keyDown(VK_CONTROL)))) {
                code |= DLGC_WANTMESSAGE;
            }
            return code;
        }
        case WM_KEYDOWN:
            onKey(wParam);
            return 0;
        case WM_CHAR:
            onChar(static_cast<wchar_t>(wParam));
            return 0;
        case WM_IME_STARTCOMPOSITION:
            placeComposition();
            break;

        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0,
                         message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            endDrag();
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd_) {
                dragging_ = false;
                KillTimer(hwnd_, kAutoScrollTimer);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kAutoScrollTimer) onAutoScroll();
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_CONTEXTMENU:
            onContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_VSCROLL:
            onScroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            onScroll(SB_HORZ, LOWORD(wParam));
            return 0;

        case WM_SETTEXT:
            text_.setText(lParam != 0 ? fromWide(reinterpret_cast<const wchar_t*>(lParam))
                                      : std::u16string());
            history_.clear();
            topRow_ = 0;
            xOffset_ = 0;
            changed();
            return TRUE;
        case WM_GETTEXT:
            return getText(static_cast<std::size_t>(wParam), reinterpret_cast<wchar_t*>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.textLength(2));
        case WM_COPY:
            copy();
            return 0;
        case WM_CUT:
            cut();
            return 0;
        case WM_PASTE:
            paste();
            return 0;
        case WM_CLEAR:
            clear();
            return 0;

        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(text_.rowCount());
        case EM_GETFIRSTVISIBLELINE:
            return static_cast<LRESULT>(topRow_);
        case EM_SETSEL:
            setSelection(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case EM_GETSEL: {
            const auto [start, end] = text_.selection();
            const std::size_t from = text_.offsetOf(start, 2);
            const std::size_t to = text_.offsetOf(end, 2);
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
            return from > 0xFFFF || to > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(from, to));
        }
        case EM_REPLACESEL:
            replaceSelection(lParam != 0 ? fromWide(reinterpret_cast<const wchar_t*>(lParam))
                                         : std::u16string());
            return 0;
        case EM_SCROLLCARET:
            makeCaretVisible();
            return 0;
        case EM_LINESCROLL:
            scrollRows(static_cast<int>(lParam));
            return TRUE;
        case EM_SETLIMITTEXT:  // the box takes any length
            return 0;
        case EM_GETLIMITTEXT:
            return kNoTextLimit;
        case EM_CANUNDO:
            return history_.canUndo() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            undo();
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            history_.clear();
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_BACK) {  // Alt+Backspace, the old undo key
                undo();
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace tovrek::win32
