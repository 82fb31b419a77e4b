// Plain text on the clipboard: one global memory block of UTF-16 units ending in a NUL.

#include "clipboard.h"

#include <cstring>  // std::memcpy

namespace tovrek::win32 {

bool putTextOnClipboard(HWND owner, std::u16string_view text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool done = false;
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (auto* target = static_cast<char16_t*>(GlobalLock(memory))) {
            std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
            target[text.size()] = u'\0';
            GlobalUnlock(memory);
            done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!done) GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

std::u16string textFromClipboard(HWND owner) {
    std::u16string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* source = static_cast<const char16_t*>(GlobalLock(memory))) {
            // The block may be larger than its text, and a careless program may leave out
            // the NUL: read no further than the block goes.
            const std::size_t units = GlobalSize(memory) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < units && source[length] != u'\0') ++length;
            text.assign(source, length);
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace tovrek::win32
