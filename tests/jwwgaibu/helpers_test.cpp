// Text slicing, character tests, point distance and colour values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "MyFunc.h"

namespace {

// The extremes stand in as index and count below, where adding one to the other, or to a small
// index, would leave the range of int.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// ---------------------------------------------------------------------------------------
// Slicing
// ---------------------------------------------------------------------------------------

TEST(TextLength, CountsCodeUnits) {
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(u"hp3"), 3);
    // One code unit for each of these characters, though each takes three bytes in UTF-8.
    EXPECT_EQ(TextLength(u"\u56F3\u9762"), 2);
    EXPECT_EQ(TextLength(u"\U0001F600"), 2);  // a surrogate pair
    // The explicit length 3 keeps the NUL and the b; built from the literal alone, the string
    // would end at the NUL and count 1.
    EXPECT_EQ(TextLength(std::u16string(u"a\0b", 3)), 3);
}

TEST(CharAt, OneCodeUnitOrEmptyOutside) {
    // Four code units: a, U+56F3 and the two halves of the pair. Index 3 is therefore the last one
    // inside and 4 the first outside, and an index may return half a character.
    const std::u16string text = u"a\u56F3\U0001F600";
    const struct {
        int index;
        std::u16string result;
    } cases[] = {
        {0, u"a"}, {1, u"\u56F3"}, {2, u"\xD83D"}, {3, u"\xDE00"},
        {4, u""},  {-1, u""},      {kIntMax, u""}, {kIntMin, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(CharAt(text, c.index), c.result) << c.index;
    EXPECT_EQ(CharAt(u"", 0), u"");
}

// An empty sub gives -1 even in an empty text, unlike std::u16string::find, which would report 0.
TEST(TextPos, FirstOccurrenceOrMinusOne) {
    const struct {
        // The sought text comes first, as in the call. Both arguments have the same type, so a
        // swapped call would still compile.
        std::u16string sub, text;
        int result;
    } cases[] = {
        {u"ln", u"hp3ln", 3},
        {u"ch", u"hp3", -1},
        {u"", u"hp3", -1},
        {u"hp", u"", -1},
        {u"", u"", -1},
        {u"a", u"banana", 1},
        {u"ana", u"banana", 1},
        {u"banana", u"banana", 0},
        {u"bananas", u"banana", -1},
        {u"A", u"a", -1},                     // case-sensitive
        {u"\uFF41", u"a", -1},                // full-width a is another character
        {u"=", u"file=\u56F3\u9762.jww", 4},  // positions count code units
        {u"\xDE00", u"x\U0001F600", 2},       // a lone low surrogate matches by code unit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextPos(c.sub, c.text), c.result);
    }
}

TEST(TextFrom, RestOfTheText) {
    // Eight code units, so index 7 gives the last one and index 8 is already past the end. A
    // negative index gives the whole text.
    const std::u16string text = u"file=abc";
    const struct {
        int index;
        std::u16string result;
    } cases[] = {
        {5, u"abc"}, {8, u""},   {9, u""},        {kIntMax, u""},
        {0, text},   {-1, text}, {kIntMin, text}, {7, u"c"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFrom(text, c.index), c.result) << c.index;
    EXPECT_EQ(TextFrom(u"", 0), u"");
    EXPECT_EQ(TextFrom(u"", -1), u"");
}

// A negative index is raised to 0 and the count is kept: -2 with count 3 gives "abc", not the
// single "a" that a window starting two places before the text would cover. A count of zero or
// less gives an empty text.
TEST(TextMid, UpToCountFromIndex) {
    const std::u16string text = u"abcdef";
    const struct {
        int index, count;
        std::u16string result;
    } cases[] = {
        {2, 3, u"cde"},    {4, 10, u"ef"},      {-2, 3, u"abc"},    {0, 6, u"abcdef"},
        {0, 0, u""},       {2, -1, u""},        {6, 1, u""},        {7, 1, u""},
        {kIntMax, 1, u""}, {kIntMin, 2, u"ab"}, {0, kIntMax, text}, {5, kIntMax, u"f"},
        {0, kIntMin, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextMid(text, c.index, c.count), c.result) << c.index << ", " << c.count;
    }
}

// Spaces go wherever they stand, between characters as well as at the ends.
TEST(StripSpaces, RemovesBlanksIdeographicSpacesAndControls) {
    const struct {
        std::u16string text, result;
    } cases[] = {
        {u" a\u3000b\tc ", u"abc"},
        {u" \u3000 \u3000", u""},
        {u"", u""},
        {u"\r\n\x1F\x01", u""},
        {std::u16string(u"a\0b", 3), u"ab"},
        {u"\u56F3 \u9762", u"\u56F3\u9762"},
        {u"a\x7F\u00A0b", u"a\x7F\u00A0b"},  // DEL and no-break space are kept
        {u"!~", u"!~"},
        {u"\U0001F600 x", u"\U0001F600x"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripSpaces(c.text), c.result);
}

// ---------------------------------------------------------------------------------------
// Character tests
// ---------------------------------------------------------------------------------------

TEST(IsHalfWidth, PrintableAsciiAndHalfWidthKatakana) {
    // The longer rows follow from string order against the ranges space to ~ and U+FF61 to U+FF9F.
    // "AB" sorts between space and "~", while "~~" and "~a" sort after "~" because a longer text
    // follows its own prefix.
    const struct {
        std::u16string text;
        bool result;
    } cases[] = {
        {u"A", true},
        {u"~", true},
        {u" ", true},
        {u"\uFF71", true},  // half-width katakana a
        {u"\uFF61", true},  // first of the half-width range
        {u"\uFF9F", true},  // last of the half-width range
        {u"\u3042", false},
        {u"\uFF21", false},  // full-width A
        {u"\t", false},
        {u"", false},
        {u"\x7F", false},
        {u"\x1F", false},
        {u"\uFF60", false},
        {u"\uFFA0", false},
        {u"\xD83D", false},
        // Longer texts compare as a whole.
        {u"AB", true},
        {u"~~", false},
        {u"~a", false},
        {u"\uFF71\uFF72", true},
        {u"\uFF9F\uFF61", false},
    };
    for (const auto& c : cases) {
        // A failure shows the first code unit as a number, so "~~" and "~a" both report 126.
        EXPECT_EQ(IsHalfWidth(c.text), c.result)
            << static_cast<int>(c.text.empty() ? 0 : c.text[0]);
    }
}

// The first code unit alone decides: a whole pair gives 1 for its high half, and a surrogate after
// an a gives 0. U+D7FF and U+E000 are the neighbours just outside the surrogate range.
TEST(SurrogateKind, HighLowOrNeither) {
    const struct {
        std::u16string text;
        int result;
    } cases[] = {
        {u"a", 0},      {u"\xD83D", 1},     {u"\xDE00", 2}, {u"\xD800", 1},
        {u"\xDBFF", 1}, {u"\xDC00", 2},     {u"\xDFFF", 2}, {u"\xD7FF", 0},
        {u"\xE000", 0}, {u"\U0001F600", 1}, {u"", 0},       {u"a\xD83D", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SurrogateKind(c.text), c.result);
}

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

TEST(PointDistance, EuclideanWithXThenY) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(PointDistance(3, 4, 0, 0), 5.0);
    EXPECT_EQ(PointDistance(1, 2, 1, 2), 0.0);
    EXPECT_EQ(PointDistance(-1, -1, 2, 3), 5.0);
    // The argument order is x1, y1, x2, y2, not x1, x2, y1, y2.
    EXPECT_EQ(PointDistance(0, 10, 0, 20), 10.0);
    // Neither huge nor tiny coordinates overflow or vanish in the squares.
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3e200, 4e200), 5e200);
    // Squared directly, 3e-200 would be 9e-400, which a double rounds to 0, and 3e200 would be
    // 9e400, which becomes infinity.
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3e-200, 4e-200), 5e-200);
}

// The value is r + g * 256 + b * 65536, so 1, 2, 3 gives 1 + 512 + 196608 = 197121. A blue of
// 32768 gives 2^31, one more than int holds, hence the smallest int.
TEST(RGBValue, RedIsTheLowByteWithoutClamping) {
    const struct {
        int r, g, b, result;
    } cases[] = {
        {0, 0, 0, 0},
        {255, 0, 0, 255},
        {0, 255, 0, 65280},
        {0, 0, 255, 16711680},
        {255, 255, 255, 16777215},
        {1, 2, 3, 1 + 512 + 196608},
        {256, 0, 0, 256},  // no masking: spills into green
        {-1, 0, 0, -1},
        {0, 0, 300, 300 * 65536},
        {0, 0, 32768, kIntMin},  // wraps like a 32-bit integer instead of overflowing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RGBValue(c.r, c.g, c.b), c.result) << c.r << ", " << c.g << ", " << c.b;
    }
}

}  // namespace
