// Text of queued command entries: number lists.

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

}  // namespace jwwgaibu
