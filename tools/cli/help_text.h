// help_text.h - the help of tovrek-cli wrapped to a width, as people read it in a terminal.
#pragma once

#include <string>       // the wrapped text
#include <string_view>  // the help as CLI11 formats it

namespace tovrek::cli {

// Breaks every line longer than width characters at spaces. A line of the form
// "  NAME   description" goes on under its description; any other under its own indent.
// A word longer than a line stays whole.
std::string wrapHelp(std::string_view text, std::size_t width);

}  // namespace tovrek::cli
