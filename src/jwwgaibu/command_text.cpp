// Text of queued command entries: number lists, hexadecimal layer numbers, and the form of a
// text command's head.

#include "command_text.h"

#include <algorithm>  // std::none_of, std::all_of, std::min
#include <charconv>   // std::to_chars
#include <cstdint>    // std::uint32_t: the value's 32-bit pattern
#include <iterator>   // std::begin, std::end

#include "JwwGaibu.h"      // TJGdata::t_Mem
#include "entity_kinds.h"  // the text keywords
#include "table_growth.h"  // growTable

namespace jwwgaibu {

void CommandLine::addInteger(int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* p = digits; p != end; ++p) text_[size_++] = static_cast<char16_t>(*p);
}

void CommandLine::add(std::u16string_view tail) {
    tail = tail.substr(0, std::min(tail.size(), text_.size() - size_));
    for (const char16_t c : tail) text_[size_++] = c;
}

void queueEntry(TJGdata& data, std::u16string_view text) {
    // Made whole from the text and moved in: no room beyond its length, no second copy.
    growTable(data.t_Mem, data.t_MemN) = std::u16string(text);
}

namespace {

// A character that a number of a command line may hold: DblToText writes digits, a sign, a
// decimal point and an exponent; a comma stands for a decimal separator of the user's.
bool isNumberCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u',' ||
           c == u'E' || c == u'e';
}

}  // namespace

bool isTextCommandHead(std::u16string_view entry) {
    constexpr std::u16string_view kEnd = u" \"";
    constexpr std::size_t kKeywordSize = 3;  // the keyword and its blank
    if (entry.size() < kKeywordSize + kEnd.size() || !entry.ends_with(kEnd)) return false;
    if (entry[2] != u' ' ||
        std::none_of(std::begin(kTextKeywords), std::end(kTextKeywords),
                     [&](std::u16string_view k) { return entry.substr(0, 2) == k; })) {
        return false;
    }
    std::u16string_view fields =
        entry.substr(kKeywordSize, entry.size() - kKeywordSize - kEnd.size());
    int count = 0;
    while (true) {
        const std::size_t blank = fields.find(u' ');
        const std::u16string_view field = fields.substr(0, blank);
        if (field.empty() || !std::all_of(field.begin(), field.end(), isNumberCharacter)) {
            return false;
        }
        ++count;
        if (blank == std::u16string_view::npos) break;
        fields.remove_prefix(blank + 1);
    }
    return count == 4;
}

}  // namespace jwwgaibu

std::u16string tovrek::hexText(int value) {
    char digits[8];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16).ptr;
    std::u16string text;
    for (const char* p = digits; p != end; ++p)
        text += static_cast<char16_t>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    return text;
}
