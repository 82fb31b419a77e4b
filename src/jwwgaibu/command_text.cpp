// Text of queued command entries: number lists and single-line texts.

#include "command_text.h"

#include "MyFunc.h"

namespace jwwgaibu {

std::u16string commandLine(std::u16string_view keyword, std::initializer_list<double> values) {
    std::u16string line(keyword);
    bool first = true;
    for (const double v : values) {
        if (!first) line += u' ';
        line += DblToText(v);
        first = false;
    }
    return line;
}

std::u16string singleLine(std::u16string_view text) {
    std::u16string line(text);
    for (char16_t& c : line)
        if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
    return line;
}

std::u16string standaloneEntry(std::u16string_view text) {
    std::u16string entry = singleLine(text);
    if (!entry.empty() && entry.back() == u'"') entry += u' ';
    return entry;
}

}  // namespace jwwgaibu
