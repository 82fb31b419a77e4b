// summary.h - what the window shows of the exchange data, as plain texts.
//
// The main window lists the header values read from the host as the 339 lines of its memo
// and the indicated points as the cells of a 5 x 100 grid (row 0 and column 0 are the
// headings). Every front end (the Qt window, the Win32 window, tovrek-cli's "summary")
// shows exactly these texts; nothing here depends on a window toolkit.
//
// Numbers shown to a person use the given decimal separator (DblToText(v, separator));
// front ends pass UserDecimalSeparator(), tests pass '.' for stable expectations.
#pragma once

#include <array>        // one grid row
#include <string>       // std::u16string texts
#include <string_view>  // the heading texts
#include <vector>       // the lines and rows

class TJGdata;

namespace tovrek {

inline constexpr int kMemoLineCount = 339;
inline constexpr int kGridColumnCount = 5;
inline constexpr int kGridRowCount = 100;  // row 0 headings, rows 1..99 the point numbers

// The five cells of one grid row, column 0 first.
using GridRow = std::array<std::u16string, kGridColumnCount>;

// The memo: always kMemoLineCount lines, in display order.
std::vector<std::u16string> summaryMemoLines(const TJGdata& jg, char16_t decimalSeparator);

// The grid: always kGridRowCount rows; row 0 holds the headings, row r the indicated point
// numbered r (also when the host did not send it).
std::vector<GridRow> summaryGridRows(const TJGdata& jg, char16_t decimalSeparator);

// Both parts together, as the window shows them once after reading the exchange file.
struct Summary {
    std::vector<std::u16string> memoLines;
    std::vector<GridRow> gridRows;
};
Summary makeSummary(const TJGdata& jg, char16_t decimalSeparator);

// The summary as one text, as tovrek-cli summary and python -m tovrek summary print it: the
// memo's lines, an empty line, then the grid's rows with their cells between tabs.
std::u16string summaryText(const Summary& summary);

}  // namespace tovrek
