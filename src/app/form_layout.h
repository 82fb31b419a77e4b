// form_layout.h - the main window's user-visible texts and the sizes its layout fixes,
// shared by every front end.
#pragma once

#include <array>        // the grid's column widths
#include <string_view>  // the texts

#include "summary.h"  // kGridColumnCount

namespace tovrek::form {

// Caption of the window and title of the application.
inline constexpr std::u16string_view kCaption = u"Tovrek - 取り込みテスト（４）";
// "&" marks the mnemonic: Alt+Y presses OK, Alt+N presses Cancel.
inline constexpr std::u16string_view kOkCaption = u"ＯＫ (&Y)";
inline constexpr std::u16string_view kCancelCaption = u"キャンセル (&N)";
// The memo's text before the summary replaces it.
inline constexpr std::u16string_view kMemoInitialText = u"Memo1";
// The memo's context menu, as the system's own edit boxes name its commands.
inline constexpr std::u16string_view kMemoMenuUndo = u"元に戻す(&U)";
inline constexpr std::u16string_view kMemoMenuCut = u"切り取り(&T)";
inline constexpr std::u16string_view kMemoMenuCopy = u"コピー(&C)";
inline constexpr std::u16string_view kMemoMenuPaste = u"貼り付け(&P)";
inline constexpr std::u16string_view kMemoMenuDelete = u"削除(&D)";
inline constexpr std::u16string_view kMemoMenuSelectAll = u"すべて選択(&A)";

// Background "money green".
inline constexpr int kBackgroundRed = 192;
inline constexpr int kBackgroundGreen = 220;
inline constexpr int kBackgroundBlue = 192;

// Font: Tahoma with a character height of 13 pixels where the system has it.
inline constexpr std::u16string_view kFontFamily = u"Tahoma";
inline constexpr int kFontPixelHeight = 13;

// Sizes in pixels. The memo, the splitter and the grid stack from the top, the panel holds
// the buttons at the bottom; resizing the window changes only the grid's height.
inline constexpr int kMemoHeight = 161;
inline constexpr int kSplitterHeight = 3;
inline constexpr int kPanelHeight = 41;

struct ButtonRect {
    int left, top, width, height;
};
inline constexpr ButtonRect kOkButton{4, 4, 85, 35};
inline constexpr ButtonRect kCancelButton{100, 4, 130, 35};

// The grid: every column starts at the default width, then "No" gets 24 and "指示有無" 64;
// every row, the heading row included, is kGridRowHeight high.
inline constexpr int kGridDefaultColumnWidth = 100;
inline constexpr std::array<int, kGridColumnCount> kGridColumnWidths{24, 64, 100, 100, 100};
inline constexpr int kGridRowHeight = 24;

}  // namespace tovrek::form
