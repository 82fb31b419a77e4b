// clipboard.h - plain text on the Windows clipboard, as CF_UNICODETEXT.
#pragma once

#include <windows.h>  // HWND

#include <string>       // the clipboard's text
#include <string_view>  // text to put there

namespace tovrek::win32 {

// Replaces the clipboard's contents by the text; false when the clipboard could not be had.
bool putTextOnClipboard(HWND owner, std::u16string_view text);

// The clipboard's text up to its first NUL; empty when it holds no text.
std::u16string textFromClipboard(HWND owner);

}  // namespace tovrek::win32
