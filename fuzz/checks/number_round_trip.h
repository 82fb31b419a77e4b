// The number helpers on arbitrary input: TextToInt and TextToDbl take any text without
// failing and never give a value that is not finite; every finite double is written by
// DblToText as text that reads back to a value written the same way; IntToText and TextToInt
// round-trip every integer.
#pragma once

#include <cmath>             // std::isfinite
#include <cstddef>           // std::size_t
#include <cstdint>           // std::uint8_t
#include <cstring>           // std::memcpy of bit patterns
#include <initializer_list>  // concat
#include <string>            // fault messages, texts
#include <string_view>       // arguments

#include "MyFunc.h"

namespace tovrek::fuzz {

// The text in double quotes, non-ASCII shown as "?", for messages. (Built by appending:
// "literal" + std::string trips a false -Wrestrict in GCC 12.)
inline std::string shown(std::u16string_view text) {
    std::string out = "\"";
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    out += '"';
    return out;
}

inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

// What goes wrong when x is written and read back, or empty.
inline std::string doubleRoundTripFault(double x) {
    const std::u16string text = DblToText(x);
    if (text.empty() || text.size() > 24) return concat({"DblToText gave ", shown(text)});
    const double back = TextToDbl(text);
    if (back == 0.0 && text != u"0")
        return concat({shown(text), " does not read back as a number"});
    const std::u16string again = DblToText(back);
    if (again != text) return concat({shown(text), " reads back as ", shown(again)});
    std::u16string withComma = text;
    for (char16_t& c : withComma)
        if (c == u'.') c = u',';
    if (DblToText(x, u',') != withComma) return "another separator changes more than it";
    return {};
}

inline std::string textNumberFault(std::u16string_view text) {
    (void)TextToInt(text);
    const double value = TextToDbl(text);
    if (!std::isfinite(value)) return concat({"TextToDbl of ", shown(text), " is not finite"});
    return doubleRoundTripFault(value);
}

inline std::string numberRoundTripFault(const std::uint8_t* data, std::size_t size) {
    // The bytes as text twice: one code unit per byte (where mutations act on numerals
    // directly) and as UTF-16 code units.
    const std::u16string bytesAsText(data, data + size);
    if (std::string fault = textNumberFault(bytesAsText); !fault.empty()) return fault;
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (std::string fault = textNumberFault(units); !fault.empty()) return fault;

    // The first bytes as bit patterns.
    if (size >= sizeof(double)) {
        double x = 0;
        std::memcpy(&x, data, sizeof x);
        if (std::isfinite(x)) {
            if (std::string fault = doubleRoundTripFault(x); !fault.empty()) return fault;
        }
    }
    if (size >= sizeof(int)) {
        int i = 0;
        std::memcpy(&i, data, sizeof i);
        if (TextToInt(IntToText(i)) != i)
            return concat({"IntToText(", std::to_string(i), ") reads back wrong"});
    }
    return {};
}

}  // namespace tovrek::fuzz
