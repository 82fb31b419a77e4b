// tovrek_unicode.h - conversion between UTF-8 and the library's UTF-16 text.
//
// For text a transformation keeps as UTF-8: files and messages of its own. Neither function
// fails: an invalid UTF-8 sequence or an unpaired surrogate becomes U+FFFD. Not for main's
// argv: on Windows it is in the ANSI code page, not UTF-8; tovrek_arguments.h gives the
// arguments as text on every system.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace tovrek {

std::u16string utf8ToUtf16(std::string_view bytes);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace tovrek
