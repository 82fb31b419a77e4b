// tovrek_unicode.h - conversion between UTF-8 and the library's UTF-16 text.
//
// For arguments, console output and files of a transformation's own. Neither function fails:
// an invalid UTF-8 sequence or an unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace tovrek {

std::u16string utf8ToUtf16(std::string_view bytes);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace tovrek
