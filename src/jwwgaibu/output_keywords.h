// The records the output interface writes, by the keyword of the reader's rule that takes
// each ("" for a line of four numbers). tovrek-cli check tells an answer's lines that are no
// command of the interface by it; read_report_test holds it to what the operations write.
#pragma once

#include <string_view>  // keywords

namespace jwwgaibu {

inline constexpr std::u16string_view kOutputKeywords[] = {
    u"lg", u"ly", u"lc", u"lt",  u"lw", u"cn$", u"cn", u"cc", u"z1", u"z2", u"z3", u"z4",
    u"z5", u"pn", u"pl", u"msg", u"#",  u"hn",  u"ci", u"ch", u"cv", u"cs", u"cr", u"co",
    u"cp", u"ct", u"ck", u"cz",  u"c2", u"pt",  u"sl", u"sc", u"se", u"so", u"sg", u""};

constexpr bool outputWrites(std::u16string_view keyword) {
    for (const std::u16string_view k : kOutputKeywords)
        if (k == keyword) return true;
    return false;
}

}  // namespace jwwgaibu
