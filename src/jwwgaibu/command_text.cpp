// Text of queued command entries: number lists and hexadecimal layer numbers.

#include "command_text.h"

#include <charconv>  // std::to_chars
#include <cstdint>   // std::uint32_t: the value's 32-bit pattern

#include "number_text.h"  // appendDblText

namespace jwwgaibu {

std::u16string commandLine(std::u16string_view keyword, std::initializer_list<double> values) {
    // Room for the usual numbers up front; each is written straight onto the line.
    std::u16string line;
    line.reserve(keyword.size() + values.size() * 16);
    line.append(keyword);
    bool first = true;
    for (const double v : values) {
        if (!first) line += u' ';
        appendDblText(line, v);
        first = false;
    }
    return line;
}

std::u16string hexText(int value) {
    char digits[8];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16).ptr;
    std::u16string text;
    for (const char* p = digits; p != end; ++p)
        text += static_cast<char16_t>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    return text;
}

}  // namespace jwwgaibu
