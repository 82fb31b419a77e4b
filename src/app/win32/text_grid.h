// text_grid.h - a small grid of text cells as a Win32 child window.
//
// Fixed heading rows and columns stay in place while the rest scrolls (by whole rows and
// columns, live while the scroll box is dragged); lines between all cells; the user selects
// a range with the mouse or with Shift and the arrow keys and copies it with Ctrl+C as
// tab-separated text; cells cannot be edited and columns cannot be resized by the user.
#pragma once

#include <windows.h>  // HWND, HFONT, messages

#include <string>  // cell texts
#include <vector>  // cells and column widths

namespace tovrek::win32 {

class TextGrid {
public:
    static constexpr const wchar_t* kClassName = L"TovrekTextGrid";

    struct Cell {
        int col = 0, row = 0;
        bool operator==(const Cell&) const = default;
    };

    // Registers the window class once per program.
    static bool registerClass(HINSTANCE instance);

    TextGrid(int columnCount, int rowCount, int fixedColumns, int fixedRows);
    TextGrid(const TextGrid&) = delete;
    TextGrid& operator=(const TextGrid&) = delete;

    // Creates the child window; the grid lives as long as its owner, the window until its
    // parent goes.
    HWND create(HWND parent, int id, DWORD extraStyle);
    HWND handle() const { return hwnd_; }

    void setFont(HFONT font);
    void setRowHeight(int height);
    void setDefaultColumnWidth(int width);
    void setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    int columnCount() const { return columnCount_; }
    int rowCount() const { return rowCount_; }

    void setCellText(int col, int row, std::u16string text);
    const std::u16string& cellText(int col, int row) const;

    Cell currentCell() const { return current_; }
    Cell topLeftVisible() const { return {leftCol_, topRow_}; }
    // The selected range as inclusive corners.
    Cell selectionStart() const;
    Cell selectionEnd() const;
    // The selected cells as lines of tab-separated texts.
    std::u16string selectionText() const;

private:
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    void paint();
    void drawCell(HDC dc, int col, int row, const RECT& rect);
    bool cellRect(int col, int row, RECT& rect) const;
    bool hitTest(int x, int y, Cell& cell) const;
    int fixedWidth() const;
    int fixedHeight() const;
    int fullyVisibleRows() const;
    int fullyVisibleColumns() const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void scrollTo(int leftCol, int topRow);
    void updateScrollBars();
    void onScroll(int bar, int request);
    void moveCurrent(Cell to, bool extend);
    void makeVisible(Cell cell);
    void onKey(WPARAM key);
    void copySelection() const;
    bool isFixed(int col, int row) const { return col < fixedColumns_ || row < fixedRows_; }

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    int columnCount_, rowCount_, fixedColumns_, fixedRows_;
    int rowHeight_ = 24;
    std::vector<int> columnWidths_;
    std::vector<std::u16string> cells_;  // row by row
    int topRow_, leftCol_;               // first ordinary row and column in view
    Cell anchor_, current_;              // the selection runs from anchor_ to current_
    bool dragging_ = false;
};

}  // namespace tovrek::win32
