// UTF-8 and UTF-16 conversions that never fail: invalid input becomes U+FFFD.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace jwwgaibu::platform {

std::u16string utf8ToUtf16(std::string_view bytes);
void utf16ToUtf8(std::u16string_view text, std::string& out);  // appends to out
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace jwwgaibu::platform
