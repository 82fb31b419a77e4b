// cell_range_text.h - a range of grid cells as the text the clipboard receives: the cells of
// a row separated by tabs, every row ended by a line end, as spreadsheets take it.
#pragma once

#include <string>       // the text
#include <string_view>  // the line end

namespace tovrek {

// cellText(col, row) gives one cell's text; the range's corners are inclusive.
template <class CellText>
std::u16string cellRangeText(int firstCol, int firstRow, int lastCol, int lastRow,
                             const CellText& cellText, std::u16string_view lineEnd) {
    std::u16string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            if (col > firstCol) text += u'\t';
            text += cellText(col, row);
        }
        text += lineEnd;
    }
    return text;
}

}  // namespace tovrek
