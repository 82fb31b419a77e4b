// The grid of text cells: layout by whole rows and columns, painting, scrolling, selection
// with mouse and keyboard, and copying the selection.

#include "text_grid.h"

#include <windowsx.h>  // GET_X_LPARAM, GET_Y_LPARAM

#include <algorithm>  // std::clamp, std::min, std::max
#include <utility>    // std::move

#include "cell_range_text.h"   // cellRangeText
#include "clipboard.h"         // putTextOnClipboard
#include "scroll_request.h"    // scrollRequestPosition
#include "wide_text.h"         // toWide
#include "window_procedure.h"  // windowProcedure

namespace tovrek::win32 {

namespace {

// Window messages arrive at handle(), which turns them into a scroll position, a selection and
// repaints. topRow_ and leftCol_ name the first scrolling row and column in view; cellRect()
// measures from them for painting and hitTest() for the mouse, so the two must agree on sizes.
// Scroll bars, wheel, keys and mouse selection move the view through scrollTo(), while changes of
// size, row height or column width go straight to updateScrollBars(), which clamps the position
// again. The selection is the rectangle between anchor_ and current_, changed after construction
// by moveCurrent() alone. registerClass() has to succeed before create().
constexpr int kLineWidth = 1;   // the line right of and below every cell
constexpr int kTextIndent = 2;  // text starts this far inside its cell
constexpr int kWheelRows = 3;

// The module handle of the program itself. registerClass() should be given the same one, because
// Windows looks up a class without CS_GLOBALCLASS by its module.
HINSTANCE moduleInstance() {
    return GetModuleHandleW(nullptr);
}

}  // namespace

bool TextGrid::registerClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which
    // handle() treats like a plain press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &windowProcedure<TextGrid, &TextGrid::handle>;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // A class that is already registered counts as success, so a second call does no harm.
    // GetLastError() is read only after a failure, when its value belongs to this call.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// At least one ordinary cell always remains: counts are raised to 1 and the fixed parts cut to one
// less than the count, which also keeps later std::clamp ranges in order. For example (3, 0, 5, 1)
// gives 3 columns, 1 row, 2 fixed columns and no fixed row. The initializers read members set
// before them, so the counts must stay declared first in the class.
TextGrid::TextGrid(int columnCount, int rowCount, int fixedColumns, int fixedRows)
    : columnCount_(std::max(1, columnCount)),
      rowCount_(std::max(1, rowCount)),
      fixedColumns_(std::clamp(fixedColumns, 0, columnCount_ - 1)),
      fixedRows_(std::clamp(fixedRows, 0, rowCount_ - 1)),
      columnWidths_(static_cast<std::size_t>(columnCount_), 64),
      cells_(static_cast<std::size_t>(columnCount_) * static_cast<std::size_t>(rowCount_)),
      topRow_(fixedRows_),
      leftCol_(fixedColumns_),
      anchor_{fixedColumns_, fixedRows_},
      current_{fixedColumns_, fixedRows_} {}

// Passing this makes the object the window's user data, so it must stay at its address until the
// window is destroyed. hwnd_ is already set by WM_NCCREATE while CreateWindowExW runs, which lets
// messages sent during creation use it. The window starts with no size; the caller has to give it
// one. A failure returns null.
HWND TextGrid::create(HWND parent, int id, DWORD extraStyle) {
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                            WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | extraStyle, 0, 0, 0,
                            0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            moduleInstance(), this);
    return hwnd_;
}

// Only the handle is kept and nothing here deletes it, so the font must live as long as the grid
// paints with it. The row height does not follow the font; it is set by setRowHeight().
void TextGrid::setFont(HFONT font) {
    font_ = font;
    if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

// A height of at least 1 keeps the divisions by row step above zero. updateScrollBars() then fits
// the top row to the new number of visible rows and repaints.
void TextGrid::setRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    updateScrollBars();
}

// Overwrites widths set one by one, so call this before setColumnWidth().
void TextGrid::setDefaultColumnWidth(int width) {
    std::fill(columnWidths_.begin(), columnWidths_.end(), std::max(0, width));
    updateScrollBars();
}

// Columns out of range are ignored and negative widths become 0. A column of width 0 still takes
// up the one pixel of its line.
void TextGrid::setColumnWidth(int col, int width) {
    if (col < 0 || col >= columnCount_) return;
    columnWidths_[static_cast<std::size_t>(col)] = std::max(0, width);
    updateScrollBars();
}

int TextGrid::columnWidth(int col) const {
    return col >= 0 && col < columnCount_ ? columnWidths_[static_cast<std::size_t>(col)] : 0;
}

// Cells are stored row by row: with 5 columns, column 2 of row 3 is element 3 * 5 + 2 = 17. A text
// for a cell outside the grid is dropped.
void TextGrid::setCellText(int col, int row, std::u16string text) {
    if (col < 0 || col >= columnCount_ || row < 0 || row >= rowCount_) return;
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columnCount_) +
           static_cast<std::size_t>(col)] = std::move(text);
    RECT rect;
    // cellRect() fails for a cell that is scrolled out, and then there is nothing to repaint.
    if (hwnd_ != nullptr && cellRect(col, row, rect)) InvalidateRect(hwnd_, &rect, FALSE);
}

// The reference stays valid as long as the grid, since cells_ is never resized, but it shows
// whatever setCellText() stores there later. Outside the grid it refers to a static empty string,
// because a local one would be gone on return.
const std::u16string& TextGrid::cellText(int col, int row) const {
    static const std::u16string empty;
    if (col < 0 || col >= columnCount_ || row < 0 || row >= rowCount_) return empty;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columnCount_) +
                  static_cast<std::size_t>(col)];
}

// The anchor may lie on any side of the current cell, so the corners are sorted per axis: anchor
// column 3, row 5 and current column 1, row 7 give start 1, 5 and end 3, 7.
TextGrid::Cell TextGrid::selectionStart() const {
    return {std::min(anchor_.col, current_.col), std::min(anchor_.row, current_.row)};
}

TextGrid::Cell TextGrid::selectionEnd() const {
    return {std::max(anchor_.col, current_.col), std::max(anchor_.row, current_.row)};
}

std::u16string TextGrid::selectionText() const {
    const Cell from = selectionStart();
    const Cell to = selectionEnd();
    // The lambda names its return type to pass on the reference of cellText(); a deduced type
    // would copy the string on each call.
    return cellRangeText(
        from.col, from.row, to.col, to.row,
        [this](int col, int row) -> const std::u16string& { return cellText(col, row); }, u"\r\n");
}

// ---- Geometry -------------------------------------------------------------------------------

int TextGrid::fixedWidth() const {
    int width = 0;
    for (int col = 0; col < fixedColumns_; ++col) width += columnWidth(col) + kLineWidth;
    return width;
}

int TextGrid::fixedHeight() const {
    return fixedRows_ * (rowHeight_ + kLineWidth);
}

// Rows that fit whole below the headings. With a row height of 24, one fixed row and a client
// height of 210, it is (210 - 25) / 25 = 7. The minimum of 1 covers a tiny window and one not
// created yet, and keeps paging by key moving.
int TextGrid::fullyVisibleRows() const {
    RECT client{};
    if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
    const int room = client.bottom - fixedHeight();
    return std::max(1, room / (rowHeight_ + kLineWidth));
}

// Counts from leftCol_, since widths differ and the answer depends on where the view starts.
// makeVisible() relies on this.
int TextGrid::fullyVisibleColumns() const {
    RECT client{};
    if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
    int room = client.right - fixedWidth();
    int count = 0;
    for (int col = leftCol_; col < columnCount_; ++col) {
        room -= columnWidth(col) + kLineWidth;
        if (room < 0) break;
        ++count;
    }
    return std::max(1, count);
}

int TextGrid::maxTopRow() const {
    return std::max(fixedRows_, rowCount_ - fullyVisibleRows());
}

int TextGrid::maxLeftCol() const {
    // The last left column that still shows the last column whole (or alone).
    RECT client{};
    if (hwnd_ != nullptr) GetClientRect(hwnd_, &client);
    int room = client.right - fixedWidth();
    // Walks back from the last column while columns still fit. Five columns of 64 in a width of
    // 200 with nothing fixed leave 135, 70, 5, then -60, so the result is column 2. If not even
    // the last one fits, col stays at columnCount_ and the clamp below brings it back to the last
    // column.
    int col = columnCount_;
    while (col > fixedColumns_) {
        room -= columnWidth(col - 1) + kLineWidth;
        if (room < 0) break;
        --col;
    }
    return std::clamp(col, fixedColumns_, columnCount_ - 1);
}

// The rectangle covers the cell without its line. It returns false for cells outside the grid or
// scrolled out before the view, but true for cells beyond the right or bottom edge, so paint()
// tests for those itself. With row height 24, one fixed row and topRow_ 5, row 7 starts at 25 + 2
// * 25 = 75.
bool TextGrid::cellRect(int col, int row, RECT& rect) const {
    if (col < 0 || col >= columnCount_ || row < 0 || row >= rowCount_) return false;
    if (col >= fixedColumns_ && col < leftCol_) return false;
    if (row >= fixedRows_ && row < topRow_) return false;
    int x = 0;
    for (int c = 0; c < fixedColumns_ && c < col; ++c) x += columnWidth(c) + kLineWidth;
    if (col >= fixedColumns_) {
        x = fixedWidth();
        for (int c = leftCol_; c < col; ++c) x += columnWidth(c) + kLineWidth;
    }
    const int y = row < fixedRows_ ? row * (rowHeight_ + kLineWidth)
                                   : fixedHeight() + (row - topRow_) * (rowHeight_ + kLineWidth);
    rect = {x, y, x + columnWidth(col), y + rowHeight_};
    return true;
}

// The inverse of cellRect(), except that the line right of or below a cell counts as part of it.
// Points beyond the client's right or bottom edge still find the cell that would be there, which
// lets a drag scroll on. On false, cell is left unchanged.
bool TextGrid::hitTest(int x, int y, Cell& cell) const {
    if (x < 0 || y < 0) return false;
    int col = -1;
    int left = 0;
    for (int c = 0; c < fixedColumns_; ++c) {
        left += columnWidth(c) + kLineWidth;
        if (x < left) {
            col = c;
            break;
        }
    }
    // left already stands at the end of the fixed columns here, so the scrolling ones are measured
    // on from it. The col < 0 test skips the loop when a fixed column was hit.
    for (int c = leftCol_; col < 0 && c < columnCount_; ++c) {
        left += columnWidth(c) + kLineWidth;
        if (x < left) col = c;
    }
    int row = -1;
    const int step = rowHeight_ + kLineWidth;
    if (y < fixedHeight()) {
        row = y / step;
    } else {
        row = topRow_ + (y - fixedHeight()) / step;
        if (row >= rowCount_) row = -1;
    }
    if (col < 0 || row < 0) return false;
    cell = {col, row};
    return true;
}

// ---- Scrolling ------------------------------------------------------------------------------

void TextGrid::scrollTo(int leftCol, int topRow) {
    leftCol = std::clamp(leftCol, fixedColumns_, maxLeftCol());
    topRow = std::clamp(topRow, fixedRows_, maxTopRow());
    if (leftCol == leftCol_ && topRow == topRow_) return;
    leftCol_ = leftCol;
    topRow_ = topRow;
    updateScrollBars();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::updateScrollBars() {
    if (hwnd_ == nullptr) return;
    // A larger window or narrower columns can leave the old position past the new end, so it is
    // clamped before the bars are told.
    topRow_ = std::clamp(topRow_, fixedRows_, maxTopRow());
    leftCol_ = std::clamp(leftCol_, fixedColumns_, maxLeftCol());

    SCROLLINFO v{};
    v.cbSize = sizeof(v);
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    // The bar counts from the first ordinary row. Windows ends it at nMax - nPage + 1: with 20
    // rows, 1 fixed and 7 visible that is 18 - 7 + 1 = 12, which is top row 13, the same as
    // maxTopRow().
    v.nMax = rowCount_ - fixedRows_ - 1;
    v.nPage = static_cast<UINT>(fullyVisibleRows());
    v.nPos = topRow_ - fixedRows_;
    SetScrollInfo(hwnd_, SB_VERT, &v, TRUE);

    SCROLLINFO h{};
    h.cbSize = sizeof(h);
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = columnCount_ - fixedColumns_ - 1;
    // The page is what stays in view at the last position: the bar ends at maxLeftCol().
    h.nPage = static_cast<UINT>(h.nMax + 1 - (maxLeftCol() - fixedColumns_));
    h.nPos = leftCol_ - fixedColumns_;
    SetScrollInfo(hwnd_, SB_HORZ, &h, TRUE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::onScroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // SIF_ALL includes nTrackPos, the full 32-bit drag position; the message itself carries only
    // 16 bits of it.
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &info);
    const auto requested = scrollRequestPosition(info, request, 1);
    if (!requested) return;
    const int pos = static_cast<int>(*requested);
    if (bar == SB_VERT) {
        // Bar positions start at 0 for the first ordinary row, so position 4 with one fixed row is
        // row 5. SB_BOTTOM asks for nMax, past the last top row, and relies on the clamp in
        // scrollTo().
        scrollTo(leftCol_, fixedRows_ + pos);
    } else {
        scrollTo(fixedColumns_ + pos, topRow_);
    }
}

// Scrolls no further than needed to show the cell whole. With top row 3 and 7 visible rows, row 12
// gives 12 - 7 + 1 = 6. Fixed rows and columns are in view anyway and ask for no move.
void TextGrid::makeVisible(Cell cell) {
    int top = topRow_;
    int left = leftCol_;
    if (cell.row >= fixedRows_) {
        if (cell.row < top) top = cell.row;
        if (cell.row >= top + fullyVisibleRows()) top = cell.row - fullyVisibleRows() + 1;
    }
    if (cell.col >= fixedColumns_) {
        if (cell.col < left) left = cell.col;
        // Column widths differ, so the left column is tried one step at a time. leftCol_ is set to
        // each candidate for a moment because fullyVisibleColumns() counts from it. A column wider
        // than the room ends up as the left one.
        while (left < cell.col) {
            const int saved = leftCol_;
            leftCol_ = left;
            const bool whole = cell.col < left + fullyVisibleColumns();
            leftCol_ = saved;
            if (whole) break;
            ++left;
        }
    }
    scrollTo(left, top);
}

// ---- Selection ------------------------------------------------------------------------------

void TextGrid::moveCurrent(Cell to, bool extend) {
    to.col = std::clamp(to.col, fixedColumns_, columnCount_ - 1);
    to.row = std::clamp(to.row, fixedRows_, rowCount_ - 1);
    current_ = to;
    if (!extend) anchor_ = to;
    makeVisible(to);
    // scrollTo() does not repaint when the view stays put, but the highlight has changed all the
    // same.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::onKey(WPARAM key) {
    // The high bit tells whether the key is down; the low bit is a toggle state.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    Cell to = current_;
    switch (key) {
        case VK_UP:
            --to.row;
            break;
        case VK_DOWN:
            ++to.row;
            break;
        case VK_LEFT:
            --to.col;
            break;
        case VK_RIGHT:
            ++to.col;
            break;
        case VK_PRIOR:
            to.row -= fullyVisibleRows();
            break;
        case VK_NEXT:
            to.row += fullyVisibleRows();
            break;
        case VK_HOME:
            to.col = fixedColumns_;
            if (control) to.row = fixedRows_;
            break;
        case VK_END:
            to.col = columnCount_ - 1;
            if (control) to.row = rowCount_ - 1;
            break;
        // Copying moves nothing, so this leaves before moveCurrent(), which would shrink the
        // selection to one cell when Shift is up.
        case 'C':
            if (control) copySelection();
            return;
        default:
            return;
    }
    moveCurrent(to, shift);
}

void TextGrid::copySelection() const {
    putTextOnClipboard(hwnd_, selectionText());
}

// ---- Painting -------------------------------------------------------------------------------

void TextGrid::drawCell(HDC dc, int col, int row, const RECT& rect) {
    const bool fixed = isFixed(col, row);
    const Cell from = selectionStart();
    const Cell to = selectionEnd();
    const bool selected =
        !fixed && col >= from.col && col <= to.col && row >= from.row && row <= to.row;
    const bool focusedCell = GetFocus() == hwnd_ && current_ == Cell{col, row};
    // The current cell of a focused grid shows a focus frame instead of the highlight.
    const bool highlight = selected && !focusedCell;

    const int background = fixed ? COLOR_BTNFACE : highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    FillRect(dc, &rect, GetSysColorBrush(background));
    SetTextColor(dc, GetSysColor(fixed       ? COLOR_BTNTEXT
                                 : highlight ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_WINDOWTEXT));
    if (fixed) {
        RECT edge = rect;
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    }
    const std::wstring text = toWide(cellText(col, row));
    // ETO_CLIPPED keeps a long text from running into the next cell.
    ExtTextOutW(dc, rect.left + kTextIndent, rect.top + kTextIndent, ETO_CLIPPED, &rect,
                text.c_str(), static_cast<UINT>(text.size()), nullptr);
    // DrawFocusRect inverts pixels, so a second call would erase the frame; the fresh background
    // above makes it show on every paint.
    if (focusedCell) {
        RECT frame = rect;
        DrawFocusRect(dc, &frame);
    }
}

void TextGrid::paint() {
    PAINTSTRUCT ps;
    HDC target = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    // Drawn off screen first, so that scrolling does not flicker.
    HDC dc = CreateCompatibleDC(target);
    // At least 1 by 1 pixel, so that an empty client area still gets a bitmap.
    HBITMAP bitmap =
        CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));

    // These brushes belong to the system and must not be deleted.
    HBRUSH fixedLine = GetSysColorBrush(COLOR_3DDKSHADOW);
    HBRUSH cellLine = GetSysColorBrush(COLOR_BTNFACE);
    for (int row = 0; row < rowCount_; ++row) {
        if (row >= fixedRows_ && row < topRow_) continue;
        for (int col = 0; col < columnCount_; ++col) {
            RECT rect;
            if (!cellRect(col, row, rect)) continue;
            // Columns run left to right, so once one starts past the edge the rest of the row is
            // out of view too.
            if (rect.left >= client.right) break;
            drawCell(dc, col, row, rect);
            HBRUSH line = isFixed(col, row) ? fixedLine : cellLine;
            const RECT right{rect.right, rect.top, rect.right + kLineWidth,
                             rect.bottom + kLineWidth};
            const RECT below{rect.left, rect.bottom, rect.right + kLineWidth,
                             rect.bottom + kLineWidth};
            FillRect(dc, &right, line);
            FillRect(dc, &below, line);
        }
        RECT first;
        if (cellRect(0, row, first) && first.top >= client.bottom) break;
    }

    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The old objects go back first, because a bitmap cannot be deleted while it is selected into
    // a device context.
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(hwnd_, &ps);
}

// ---- Messages -------------------------------------------------------------------------------

LRESULT TextGrid::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            hwnd_ = hwnd;
            break;
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            break;
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // paint() covers everything
        case WM_SIZE:
            updateScrollBars();
            return 0;
        case WM_SETFONT:
            setFont(reinterpret_cast<HFONT>(wParam));
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        // Arrows and characters stay here; Tab, Enter and Esc go on to the window's keys.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        // The current cell looks different with and without the focus, so both changes repaint.
        case WM_KILLFOCUS:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_VSCROLL:
            onScroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            onScroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // One notch away from the user is a positive delta of 120: from top row 10 the view
            // moves to 10 - 3 = 7.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            scrollTo(leftCol_, topRow_ - notches * kWheelRows);
            return 0;
        }
        case WM_KEYDOWN:
            onKey(wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd_);
            Cell cell;
            if (hitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), cell) &&
                !isFixed(cell.col, cell.row)) {
                moveCurrent(cell, (wParam & MK_SHIFT) != 0);
                dragging_ = true;
                // With the capture, moves and the release of the button still arrive when the
                // pointer has left the window.
                SetCapture(hwnd_);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (!dragging_) return 0;
            Cell cell;
            if (hitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), cell)) {
                // Over the headings a drag counts as the first ordinary row or column, so the
                // selection never takes in fixed cells.
                moveCurrent({std::max(cell.col, fixedColumns_), std::max(cell.row, fixedRows_)},
                            true);
            }
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (dragging_) {
                // Cleared before ReleaseCapture(), which sends WM_CAPTURECHANGED at once; that
                // nested message then finds no drag to end. Losing the capture to another window
                // ends the drag as well.
                dragging_ = false;
                if (message == WM_LBUTTONUP) ReleaseCapture();
            }
            return 0;
        default:
            break;
    }
    // Uses the parameter, because hwnd_ is already null here after WM_NCDESTROY.
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tovrek::win32
