// wide_text.h - UTF-16 text between the library's std::u16string and the W functions of
// Windows (wchar_t is a UTF-16 code unit there).
#pragma once

#include <string>       // std::u16string, std::wstring
#include <string_view>  // arguments

namespace tovrek::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows keeps text as UTF-16");

inline std::wstring toWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string fromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace tovrek::win32
