// The system's ANSI code page: on Windows the system's own; elsewhere the iconv encoding
// named by TOVREK_ANSI_CODEPAGE (default CP932, the code page of Japanese hosts).
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace jwwgaibu::platform {

// Bytes in the ANSI code page to UTF-16; undecodable bytes become U+FFFD.
std::u16string decodeAnsi(std::string_view bytes);

// UTF-16 to the ANSI code page, appended to out; characters it lacks become "?".
void encodeAnsi(std::u16string_view text, std::string& out);

}  // namespace jwwgaibu::platform
