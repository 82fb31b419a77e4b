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
#include "memo_keys.h"       // what a key asks for
#include "scroll_request.h"  // scrollRequestPosition
#include "wide_text.h"       // toWide, fromWide

namespace tovrek::win32 {

namespace {

constexpr int kMargin = 2;              // pixels between the client edge and the text, each side
constexpr int kFallbackRowHeight = 16;  // while the font has no metrics
// The look of Windows' own edit box: no margin above the text, the system's caret, a caret
// that left the view sideways comes back a third of the width inside, and lines end in CR LF
// on the clipboard.
constexpr MemoViewSettings kViewSettings{
    .marginLeft = kMargin,
    .marginTop = 0,
    .marginRight = kMargin,
    .caretWidth = 1,  // the system's, once the box has the focus
    .caretReturn = MemoCaretReturn::AThirdInside,
    .wraps = true,  // unless the style has ES_AUTOHSCROLL
    .lineEnd = u"\r\n",
};
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr LRESULT kNoTextLimit = 0x7FFFFFFE;

// A context menu command's identifier: never 0, which TrackPopupMenu returns for none (the
// command is the identifier less one).
UINT menuIdentifier(MemoCommand command) {
    return static_cast<UINT>(command) + 1;
}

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

class WindowClipboard final : public MemoClipboard {
public:
    explicit WindowClipboard(HWND owner) : owner_(owner) {}
    std::u16string text() const override { return textFromClipboard(owner_); }
    void setText(std::u16string_view text) override { putTextOnClipboard(owner_, text); }

private:
    HWND owner_;
};

// The keys taken from WM_KEYDOWN. Backspace, Enter, Tab and the Ctrl+letter keys are taken
// from the characters they send (keyOfCharacter), as Windows' edit box takes them; Ctrl+Tab
// is taken as the key (and a tab it may send too is dropped).
MemoKey keyOfVirtualKey(WPARAM key) {
    static constexpr std::pair<WPARAM, MemoKey> kKeys[] = {
        {VK_LEFT, MemoKey::Left},     {VK_RIGHT, MemoKey::Right},   {VK_UP, MemoKey::Up},
        {VK_DOWN, MemoKey::Down},     {VK_HOME, MemoKey::Home},     {VK_END, MemoKey::End},
        {VK_PRIOR, MemoKey::PageUp},  {VK_NEXT, MemoKey::PageDown}, {VK_DELETE, MemoKey::Delete},
        {VK_INSERT, MemoKey::Insert},
    };
    for (const auto& [virtualKey, memoKey] : kKeys) {
        if (key == virtualKey) return memoKey;
    }
    if (key == VK_TAB && keyDown(VK_CONTROL)) return MemoKey::Tab;
    return MemoKey::Other;
}

// The key a control character of WM_CHAR stands for: Backspace (DEL with Ctrl), Enter (LF
// with Ctrl), Tab, and Ctrl with a letter (1 to 26); Other for any other character.
MemoKeyPress keyOfCharacter(wchar_t unit, bool shift) {
    switch (unit) {
        case L'\b':
            // Wine sends Ctrl+Backspace as BS where Windows sends DEL; Ctrl+H is BS on both.
            return {.key = MemoKey::Backspace,
                    .shift = shift,
                    .control = keyDown(VK_CONTROL) && keyDown(VK_BACK)};
        case 0x7F:
            return {.key = MemoKey::Backspace, .shift = shift, .control = true};
        case L'\r':
            return {.key = MemoKey::Enter, .shift = shift};
        case L'\n':
            return {.key = MemoKey::Enter, .shift = shift, .control = true};
        case L'\t':
            return {.key = MemoKey::Tab, .shift = shift};
        default:
            if (unit >= 0x01 && unit <= 0x1A) {
                return {.key = memoLetterKey(U'A' + unit - 1), .shift = shift, .control = true};
            }
            return {};
    }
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
      view_([this](char32_t c) { return measure(c); }, kViewSettings) {
    view_.setRowHeight(kFallbackRowHeight);
    setFont(nullptr, false);
}

MemoBox::~MemoBox() {
    if (measureDc_ != nullptr) {
        if (initialFont_ != nullptr) SelectObject(measureDc_, initialFont_);
        DeleteDC(measureDc_);
    }
}

void MemoBox::setLines(std::vector<std::u16string> lines) {
    view_.setLines(std::move(lines));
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

// Lays the rows out for the box's width, keeping the first text in view at the top.
void MemoBox::layOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    view_.setWraps(wraps());
    view_.setViewport(static_cast<int>(client.right), static_cast<int>(client.bottom));
}

void MemoBox::setFont(HFONT font, bool redraw) {
    font_ = font;
    if (measureDc_ != nullptr) {
        SelectObject(measureDc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(measureDc_, &metrics)) {
            view_.setRowHeight(static_cast<int>(metrics.tmHeight));
            tabAdvance_ =
                std::max(1, static_cast<int>(metrics.tmAveCharWidth)) * kMemoTabCharacters;
        }
    }
    alikeAdvances_.clear();
    view_.remeasure();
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
    if (view_.scrollTo(topRow, xOffset)) refresh();
}

void MemoBox::scrollRows(long long rows) {
    if (view_.scrollRows(rows)) refresh();
}

// After the view moved or the selection changed: the bars and the caret follow, and the box
// is drawn again.
void MemoBox::refresh() {
    updateScrollBars();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Both bars stay shown; a bar that has nothing to scroll is disabled, so that the client
// area, and with it the wrapping, never changes with the text.
void MemoBox::updateScrollBars() {
    view_.fit();
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    if ((style & WS_VSCROLL) != 0) {
        SCROLLINFO v{};
        v.cbSize = sizeof(v);
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        v.nMax = toScrollInt(text_.rowCount() - 1);
        v.nPage = static_cast<UINT>(toScrollInt(view_.pageRows()));
        v.nPos = toScrollInt(view_.topRow());
        SetScrollInfo(hwnd_, SB_VERT, &v, TRUE);
    }
    if ((style & WS_HSCROLL) != 0) {
        SCROLLINFO h{};
        h.cbSize = sizeof(h);
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        const bool wrapped = view_.settings().wraps;
        const int width = std::max(1, view_.textWidth());
        // Wrapped rows never need the bar: a range of one page keeps it disabled.
        h.nMax = wrapped ? 0 : std::max(0, view_.maxXOffset() + width - 1);
        h.nPage = wrapped ? 1 : static_cast<UINT>(width);
        h.nPos = view_.xOffset();
        SetScrollInfo(hwnd_, SB_HORZ, &h, TRUE);
    }
}

void MemoBox::onScroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(hwnd_, bar, &info)) return;
    const auto requested =
        scrollRequestPosition(info, request, bar == SB_VERT ? 1 : view_.rowHeight());
    if (!requested) return;
    const long long pos = std::max(0LL, *requested);
    if (bar == SB_VERT) {
        scrollTo(static_cast<std::size_t>(pos), view_.xOffset());
    } else {
        scrollTo(view_.topRow(), static_cast<int>(std::min<long long>(pos, INT_MAX)));
    }
}

void MemoBox::showCaret() {
    view_.setCaretWidth(caretWidth());
    CreateCaret(hwnd_, nullptr, caretWidth(), view_.rowHeight());
    placeCaret();
    ShowCaret(hwnd_);
}

// The system caret follows the model's caret; off the client area while that is out of view.
void MemoBox::placeCaret() {
    if (GetFocus() != hwnd_) return;
    const auto [x, y] = view_.pointOf(text_.caret());
    const RECT text = textRect();
    const int outside = -2 * view_.rowHeight();
    SetCaretPos(x < -caretWidth() || x > text.right ? outside : static_cast<int>(x),
                y < 0 || y > text.bottom ? outside : static_cast<int>(y));
}

void MemoBox::makeCaretVisible() {
    if (view_.keepCaretInView()) refresh();
}

// After the text, the caret or the selection changed: the view follows the caret too.
void MemoBox::changed() {
    view_.fit();
    view_.keepCaretInView();
    refresh();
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
    const int rowHeight = view_.rowHeight();
    const auto [first, end] =
        view_.rowsCrossing(static_cast<int>(area.top), static_cast<int>(area.bottom));
    for (std::size_t row = first; row < end; ++row) {
        paintRow(dc, row, static_cast<int>(row - view_.topRow()) * rowHeight, text);
    }
    const int below = static_cast<int>(end - view_.topRow()) * rowHeight;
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
    const int xOffset = view_.xOffset();
    std::size_t from = 0;
    int fromX = 0;
    while (from < count && fromX + advances_[from] <= xOffset) fromX += advances_[from++];
    std::size_t to = from;
    for (int x = fromX; to < count && x < xOffset + width;) x += advances_[to++];
    while (to < count && advances_[to] == 0) ++to;  // a pair's second half, a combining mark

    // The selected units of this row.
    std::size_t selectedFrom = to;
    std::size_t selectedTo = to;
    if (const MemoRowSelection selected = view_.rowSelection(rowIndex);
        selected.from < selected.to) {
        selectedFrom = std::clamp(selected.from - row.begin, from, to);
        selectedTo = std::clamp(selected.to - row.begin, selectedFrom, to);
    }

    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    const int rowLeft = static_cast<int>(text.left) - xOffset;
    int x = fromX;
    const auto run = [&](std::size_t begin, std::size_t stop, bool selected, bool last) {
        if (begin >= stop && !last) return;
        int runWidth = 0;
        for (std::size_t i = begin; i < stop; ++i) runWidth += advances_[i];
        RECT area{begin == from ? text.left : rowLeft + x, y,
                  last ? text.right : rowLeft + x + runWidth, y + view_.rowHeight()};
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

bool MemoBox::onKey(MemoKey key, bool alt) {
    if (key == MemoKey::Other) return false;
    return pressKey({.key = key,
                     .shift = keyDown(VK_SHIFT),
                     .control = keyDown(VK_CONTROL),
                     .alt = alt || keyDown(VK_MENU)});
}

void MemoBox::onChar(wchar_t unit) {
    // A character beyond the BMP comes as two messages: it is inserted whole.
    if (isHighSurrogate(unit)) {
        pendingHighSurrogate_ = unit;
        return;
    }
    const wchar_t high = pendingHighSurrogate_;
    pendingHighSurrogate_ = 0;
    if (unit == L'\t' && keyDown(VK_CONTROL)) return;  // Ctrl+Tab came as a key
    if (const MemoKeyPress key = keyOfCharacter(unit, keyDown(VK_SHIFT));
        key.key != MemoKey::Other) {
        pressKey(key);
        return;
    }
    if (isControlCharacter(unit)) return;  // Esc and the like: keys, not text
    std::u16string typed;
    if (high != 0 && isLowSurrogate(unit)) typed.push_back(static_cast<char16_t>(high));
    typed.push_back(static_cast<char16_t>(unit));
    pressKey({.text = typed});  // WM_CHAR is what the layout typed, whatever keys are down
}

bool MemoBox::pressKey(const MemoKeyPress& key) {
    WindowClipboard clipboard(hwnd_);
    const MemoKeyResult result = pressMemoKey(view_, key, clipboard);
    if (result.changed) changed();
    return result.taken;
}

// A click places the caret (Shift+click extends the selection), a double click takes the
// word and a third click the line; dragging on extends by the same.
void MemoBox::onButtonDown(POINT client, bool extend, bool doubleClick) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    // The third click must stand as near the second as a double click's second the first.
    const MemoClickCounter::Limits limits{static_cast<long long>(GetDoubleClickTime()),
                                          GetSystemMetrics(SM_CXDOUBLECLK) / 2,
                                          GetSystemMetrics(SM_CYDOUBLECLK) / 2};
    view_.click(client.x, client.y, static_cast<long long>(GetTickCount64()), doubleClick, extend,
                limits);
    SetCapture(hwnd_);
    changed();
}

// Dragging out of the box scrolls it on a timer, so a selection can reach any row.
void MemoBox::onMouseMove(POINT client) {
    if (!view_.dragging()) return;
    if (view_.outside(client.x, client.y)) {
        SetTimer(hwnd_, kAutoScrollTimer, kMemoAutoScrollMs, nullptr);
    } else {
        KillTimer(hwnd_, kAutoScrollTimer);
    }
    if (view_.dragTo(client.x, client.y)) changed();
}

void MemoBox::onAutoScroll() {
    if (view_.autoScroll()) changed();
}

void MemoBox::endDrag() {
    if (!view_.dragging()) return;
    view_.release();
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
    const long long step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(view_.pageRows())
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
        screen.y += view_.rowHeight();
        ClientToScreen(hwnd_, &screen);
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    for (const MemoMenuItem& item :
         memoMenu(view_, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE)) {
        if (item.separatorBefore) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                    menuIdentifier(item.command), toWide(item.caption).c_str());
    }
    const auto chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         screen.x, screen.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0) run(static_cast<MemoCommand>(chosen - 1));
}

// ---- Clipboard and the EDIT messages --------------------------------------------------------

void MemoBox::run(MemoCommand command) {
    WindowClipboard clipboard(hwnd_);
    if (view_.run(command, clipboard)) changed();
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
    refresh();
}

LRESULT MemoBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // A name given as a resource number (0xFFFF first) is no text.
            if (create->lpszName != nullptr && create->lpszName[0] != 0xFFFF) {
                view_.setText(fromWide(create->lpszName));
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
            onKey(keyOfVirtualKey(wParam), false);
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
                view_.release();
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
            view_.setText(lParam != 0 ? fromWide(reinterpret_cast<const wchar_t*>(lParam))
                                      : std::u16string());
            changed();
            return TRUE;
        case WM_GETTEXT:
            return getText(static_cast<std::size_t>(wParam), reinterpret_cast<wchar_t*>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.textLength(2));
        case WM_COPY:
            run(MemoCommand::Copy);
            return 0;
        case WM_CUT:
            run(MemoCommand::Cut);
            return 0;
        case WM_PASTE:
            run(MemoCommand::Paste);
            return 0;
        case WM_CLEAR:
            run(MemoCommand::Delete);
            return 0;

        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(text_.rowCount());
        case EM_GETFIRSTVISIBLELINE:
            return static_cast<LRESULT>(view_.topRow());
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
            run(MemoCommand::Undo);
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            history_.clear();
            return 0;
        case WM_SYSKEYDOWN:  // Alt+Backspace, the old undo key; the rest are the window's
            if (wParam == VK_BACK && onKey(MemoKey::Backspace, true)) return 0;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace tovrek::win32
