// Text of queued command entries: number lists.

#include "command_text.h"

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

}  // namespace jwwgaibu
