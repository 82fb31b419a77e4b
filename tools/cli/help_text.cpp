// Wraps help lines at spaces: each line is either a paragraph or a name with its
// description in a column, and continues under its text.

#include "help_text.h"

namespace tovrek::cli {

namespace {

// Characters, not bytes: UTF-8 continuation bytes take no column.
std::size_t columns(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Where the continuation lines of a line start: the description of "  NAME   text" (after
// the first run of two spaces or more past the name), else the line's own indent.
std::size_t continuationIndent(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) return 0;
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos) return indent;
    const std::size_t text = line.find_first_not_of(' ', gap);
    return text == std::string_view::npos ? indent : text;
}

void wrapLine(std::string_view line, std::size_t width, std::string& out) {
    if (columns(line) <= width) {
        out += line;
        return;
    }
    const std::size_t hang = continuationIndent(line);
    std::size_t used = 0;  // columns on the current output line
    std::size_t at = 0;
    // The first line keeps its leading spaces and column gaps up to its text.
    const std::size_t start = hang < line.size() ? hang : line.find_first_not_of(' ');
    out += line.substr(0, start);
    used = columns(line.substr(0, start));
    at = start;
    bool first = true;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string_view word = line.substr(at, end - at);
        if (!word.empty()) {
            if (!first && used + 1 + columns(word) > width) {
                out += '\n';
                out.append(hang, ' ');
                used = hang;
            } else if (!first) {
                out += ' ';
                ++used;
            }
            out += word;
            used += columns(word);
            first = false;
        }
        at = end + 1;
    }
}

}  // namespace

std::string wrapHelp(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        wrapLine(text.substr(at, end - at), width, out);
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

}  // namespace tovrek::cli
