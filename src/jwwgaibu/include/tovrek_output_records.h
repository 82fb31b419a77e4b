// tovrek_output_records.h - the records the output interface writes: their keywords, by the
// keyword of the reader's rule that takes each ("" for a line of four numbers), and the
// hexadecimal form of the layer numbers in "lg" and "ly". tovrek-cli check tells an answer's
// lines that are no command of the interface by it; a transformation that writes a record
// through SendMem writes its numbers as the commands do.
#pragma once

#include <string>       // hexText's result
#include <string_view>  // keywords

namespace tovrek {

// The keyword of every record an output command or re-emission writes.
inline constexpr std::u16string_view kOutputKeywords[] = {
    u"lg", u"ly", u"lc", u"lt",  u"lw", u"cn$", u"cn", u"cc", u"z1", u"z2", u"z3", u"z4",
    u"z5", u"pn", u"pl", u"msg", u"#",  u"hn",  u"ci", u"ch", u"cv", u"cs", u"cr", u"co",
    u"cp", u"ct", u"ck", u"cz",  u"c2", u"pt",  u"sl", u"sc", u"se", u"so", u"sg", u""};

// Whether some output command writes records of this keyword.
constexpr bool outputWrites(std::u16string_view keyword) {
    for (const std::u16string_view k : kOutputKeywords)
        if (k == keyword) return true;
    return false;
}

// Upper-case hexadecimal of the value taken as unsigned 32 bits, as "lg" and "ly" write
// layer groups and layers: 10 -> "A", -1 -> "FFFFFFFF".
std::u16string hexText(int value);

}  // namespace tovrek
