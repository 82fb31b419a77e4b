// Output setup and attribute commands: which lines each call sequence queues (the
// change-only rule, its force flags, argument adjustment, number forms) and the state left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "test_access.h"

namespace {

using Entries = std::vector<std::u16string>;
using Flags = TJGdataTestAccess::Flags;

// Start font name that S_Init must store in w_Font. The letters are full-width and the rest is
// katakana, written as escapes, so the value does not depend on the source file's encoding. Two
// tests share it: one for the stored value and one for the queued line.
constexpr char16_t kStartFont[] = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// Each case runs on fresh exchange data after S_Init.
struct Case {
    // Also becomes the last part of the test name through caseName, so it may hold only letters,
    // digits and underscores and must be unique within its instantiation. ForcedZeroAfterInit can
    // appear twice because Layers and Width are separate instantiations.
    const char* name;
    // A plain function pointer, so only lambdas without captures fit. A case can use its TJGdata
    // argument and namespace-scope constants such as kStartFont, but no local state.
    void (*calls)(TJGdata&);
    // The whole queue in order, not a subset: an extra, missing or reordered line fails the case.
    Entries expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Case. Without it, a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Empty fixture shared by all the instantiations below. Each one adds a group of cases to the
// single TEST_P body.
class AttributeCommands : public testing::TestWithParam<Case> {};

TEST_P(AttributeCommands, QueuesExpectedEntries) {
    TJGdata d;
    // Raises every force flag, so the first call of each change-only command writes its line even
    // when the value equals the start value. Expected lists therefore begin with the first value
    // passed, whatever it is.
    d.S_Init();
    GetParam().calls(d);
    EXPECT_EQ(queued(d), GetParam().expected);
}

// Replaces the default numeric suffix, so a case can be selected by name in a test filter and
// keeps that name when cases are added before it.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---- Layer group and layer ----------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Layers, AttributeCommands,
                         testing::Values(Case{"SameGroupAndLayerTwiceWriteOnce",
                                              [](TJGdata& d) {
                                                  // The force flags from S_Init make the first two
                                                  // calls write. The second pair equals the stored
                                                  // group 3 and layer 2, so it queues nothing. An
                                                  // unchanged group also does not make the layer due
                                                  // again.
                                                  d.S_LGrp(3);
                                                  d.S_Lay(2);
                                                  d.S_LGrp(3);
                                                  d.S_Lay(2);
                                              },
                                              {u"lg3", u"ly2"}},
                                         Case{"NewGroupForcesTheUnchangedLayer",
                                              [](TJGdata& d) {
                                                  // Writing a different group makes the next layer
                                                  // call write even though layer 2 is still the stored
                                                  // value. Comparing the layer number alone would lose
                                                  // the final ly2.
                                                  d.S_LGrp(3);
                                                  d.S_Lay(2);
                                                  d.S_LGrp(4);
                                                  d.S_Lay(2);
                                              },
                                              {u"lg3", u"ly2", u"lg4", u"ly2"}},
                                         Case{"HexadecimalUpperCase",
                                              [](TJGdata& d) {
                                                  // Numbers are written in upper-case hexadecimal
                                                  // without padding: 10 gives A, 15 gives F and 255
                                                  // gives FF. Neither command limits the number to a
                                                  // single digit.
                                                  d.S_LGrp(10);
                                                  d.S_Lay(15);
                                                  d.S_Lay(255);
                                              },
                                              {u"lgA", u"lyF", u"lyFF"}},
                                         Case{"NegativeAsUnsigned32Bits",
                                              [](TJGdata& d) {
                                                  // Negative numbers are written as their 32-bit two's
                                                  // complement pattern, so -1 becomes FFFFFFFF rather
                                                  // than a minus sign and a digit.
                                                  d.S_Lay(-1);
                                                  // The smallest int is built by subtraction because
                                                  // the literal 2147483648 does not fit in a 32-bit
                                                  // int.
                                                  d.S_LGrp(-2147483647 - 1);
                                              },
                                              {u"lyFFFFFFFF", u"lg80000000"}},
                                         Case{"ForcedZeroAfterInit",
                                              [](TJGdata& d) {
                                                  // Zero is already the start value of both group and
                                                  // layer, so only the force flags get these lines
                                                  // written. The second S_Lay(0) finds its flag
                                                  // cleared and the value equal, and stays silent.
                                                  d.S_LGrp(0);
                                                  d.S_Lay(0);
                                                  d.S_Lay(0);
                                              },
                                              {u"lg0", u"ly0"}}),
                         caseName);

// ---- Colours, line type, width ------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Colours, AttributeCommands,
                         testing::Values(Case{"ColourTwiceWritesOnce",
                                              [](TJGdata& d) {
                                                  d.S_Col(5, 0);
                                                  d.S_Col(5, 0);
                                              },
                                              {u"lc5"}},
                                         Case{"ColourModeOneMapsBeforeComparing",
                                              [](TJGdata& d) {
                                                  // With 1 as second argument the number is mapped
                                                  // first, and the mapped number is what gets compared
                                                  // and stored. Here 10 becomes 101, so the plain 101
                                                  // that follows is no change. Likewise 0 becomes 1,
                                                  // and the unmapped 0 after it does differ and is
                                                  // written.
                                                  d.S_Col(10, 1);
                                                  d.S_Col(101, 0);
                                                  d.S_Col(0, 1);
                                                  d.S_Col(0, 0);
                                              },
                                              {u"lc101", u"lc1", u"lc0"}},
                                         Case{"ColourOtherModesKeepTheNumber",
                                              [](TJGdata& d) {
                                                  // Only a second argument of exactly 1 maps the
                                                  // number. With 2 or -1 it passes through unchanged,
                                                  // and a negative colour is neither clamped nor
                                                  // rejected.
                                                  d.S_Col(12, 2);
                                                  d.S_Col(-4, -1);
                                              },
                                              {u"lc12", u"lc-4"}},
                                         Case{"LineTypeMapped",
                                              [](TJGdata& d) {
                                                  // Line types have their own mapping: 12 gives 13, 20
                                                  // gives 32 and 0 gives 1. The last call passes 1
                                                  // unmapped, which equals the stored result of the
                                                  // call before, so there are three lines for four
                                                  // calls.
                                                  d.S_Ltp(12, 1);
                                                  d.S_Ltp(20, 1);
                                                  d.S_Ltp(0, 1);
                                                  d.S_Ltp(1, 0);
                                              },
                                              {u"lt13", u"lt32", u"lt1"}},
                                         Case{"PointColour",
                                              [](TJGdata& d) {
                                                  // Point colour follows the same change-only rule
                                                  // with its own keyword, and mode 1 turns 12 into
                                                  // 103.
                                                  d.S_PCol(3, 0);
                                                  d.S_PCol(3, 0);
                                                  d.S_PCol(12, 1);
                                              },
                                              {u"pn3", u"pn103"}},
                                         Case{"SolidColourClampedToRgbRange",
                                              [](TJGdata& d) {
                                                  // Clamping to 0..16777215 happens before the
                                                  // comparison. -5 is stored as 0, 16777216 is cut to
                                                  // 16777215, and the third call then equals the
                                                  // stored value and writes nothing.
                                                  d.S_SCol(-5);
                                                  d.S_SCol(16777216);
                                                  d.S_SCol(16777215);
                                              },
                                              {u"lc10 0", u"lc10 16777215"}},
                                         Case{"SolidColourTwiceWritesOnce",
                                              [](TJGdata& d) {
                                                  d.S_SCol(255);
                                                  d.S_SCol(255);
                                              },
                                              {u"lc10 255"}},
                                         Case{"SolidColourRewrittenAfterLineColour",
                                              [](TJGdata& d) {
                                                  // Line colour and solid colour share the lc keyword,
                                                  // so lc3 replaces the solid colour in the output.
                                                  // The second S_SCol(255) must write again although
                                                  // its own stored value never changed.
                                                  d.S_SCol(255);
                                                  d.S_Col(3, 0);
                                                  d.S_SCol(255);
                                              },
                                              {u"lc10 255", u"lc3", u"lc10 255"}},
                                         Case{"LineColourRewrittenAfterSolidColour",
                                              [](TJGdata& d) {
                                                  // The reverse direction: S_SCol leaves 10 in w_Col,
                                                  // so the repeated colour 3 no longer matches and is
                                                  // written again.
                                                  d.S_Col(3, 0);
                                                  d.S_SCol(255);
                                                  d.S_Col(3, 0);
                                              },
                                              {u"lc3", u"lc10 255", u"lc3"}},
                                         Case{"LineColourTenCountsAsSolidColour",
                                              [](TJGdata& d) {
                                                  // An explicit colour 10 leaves the same state as a
                                                  // solid colour line, and it clears the solid colour
                                                  // flag too. S_SCol(0) then equals the start value 0
                                                  // with w_Col at 10 and writes nothing, while 7 is a
                                                  // real change.
                                                  d.S_Col(10, 0);
                                                  d.S_SCol(0);
                                                  d.S_SCol(7);
                                              },
                                              {u"lc10", u"lc10 7"}},
                                         Case{"RgbComponents",
                                              [](TJGdata& d) {
                                                  // The components combine as red + green * 256 + blue
                                                  // * 65536, so blue 1 gives 65536. A red of 256
                                                  // contributes 0 instead of 255 or a carry into
                                                  // green, which leaves 128 * 256 = 32768.
                                                  d.S_SColRGB(255, 0, 0);
                                                  d.S_SColRGB(0, 0, 1);
                                                  d.S_SColRGB(256, 128, 0);
                                              },
                                              {u"lc10 255", u"lc10 65536", u"lc10 32768"}},
                                         Case{"RgbNegativeComponentIsZero",
                                              [](TJGdata& d) { d.S_SColRGB(-1, 255, 255); },
                                              {u"lc10 16776960"}},
                                         Case{"RgbEqualToSolidColourWritesNothing",
                                              [](TJGdata& d) {
                                                  // S_SColRGB compares against the same stored solid
                                                  // colour as S_SCol. Red 255 alone combines to 255,
                                                  // so no second line is due.
                                                  d.S_SCol(255);
                                                  d.S_SColRGB(255, 0, 0);
                                              },
                                              {u"lc10 255"}}),
                         caseName);

// Width lines depend on WidF. The cases that expect output set it themselves after S_Init, and the
// first case leaves it at its initial value.
INSTANTIATE_TEST_SUITE_P(Width, AttributeCommands,
                         testing::Values(Case{"NothingWithoutWidthRecord",
                                              [](TJGdata& d) {
                                                  // With WidF unset, neither an ordinary width, nor
                                                  // the -1 request for the current width, nor a zero
                                                  // that S_Init has forced gets through.
                                                  d.S_Wid(5);
                                                  d.S_Wid(-1);
                                                  d.S_Wid(0);
                                              },
                                              {}},
                                         Case{"MinusOneTakesCurrentWidth",
                                              [](TJGdata& d) {
                                                  // -1 is replaced by CurWid before the comparison, so
                                                  // 7 is what is written and stored. The explicit 7
                                                  // that follows is then no change.
                                                  d.WidF = true;
                                                  d.CurWid = 7;
                                                  d.S_Wid(-1);
                                                  d.S_Wid(7);
                                              },
                                              {u"lw7"}},
                                         Case{"OutsideRangeIsZero",
                                              [](TJGdata& d) {
                                                  // 30000 is the largest width accepted, and 30001
                                                  // becomes 0. Of the negative values only -1 has a
                                                  // special meaning: -5 also becomes 0, which equals
                                                  // the width just stored, so it adds no line.
                                                  d.WidF = true;
                                                  d.S_Wid(5);
                                                  d.S_Wid(30001);
                                                  d.S_Wid(-5);
                                                  d.S_Wid(30000);
                                              },
                                              {u"lw5", u"lw0", u"lw30000"}},
                                         Case{"ForcedZeroAfterInit",
                                              [](TJGdata& d) {
                                                  // 99999 is out of range and becomes 0, the start
                                                  // value. The line appears only because S_Init raised
                                                  // the width flag.
                                                  d.WidF = true;
                                                  d.S_Wid(99999);
                                              },
                                              {u"lw0"}}),
                         caseName);

// ---- Text type, base code, font -----------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(TextType, AttributeCommands,
                         testing::Values(Case{"NumberedType",
                                              [](TJGdata& d) {
                                                  // For a numbered type the size, spacing and colour
                                                  // arguments are neither written nor compared, so
                                                  // changing them all from 9 to 1 does not make a
                                                  // second line due.
                                                  d.S_Mjs(3, 9, 9, 9, 9, 0);
                                                  d.S_Mjs(3, 1, 1, 1, 1, 0);
                                              },
                                              {u"cn3"}},
                                         Case{"OutOfRangeTakesCurrentType",
                                              [](TJGdata& d) {
                                                  // Both 11 and -1 lie outside the accepted types and
                                                  // are replaced by CurMjs. The first call writes cn4,
                                                  // and the second resolves to the same 4 and is
                                                  // suppressed.
                                                  d.CurMjs = 4;
                                                  d.S_Mjs(11, 0, 0, 0, 0, 0);
                                                  d.S_Mjs(-1, 0, 0, 0, 0, 0);
                                              },
                                              {u"cn4"}},
                                         Case{"OutOfRangeTakesCurrentFreeSize",
                                              [](TJGdata& d) {
                                                  // When the fallback type is itself 0, the free size
                                                  // comes from the CurMjs values as well. The 9s
                                                  // passed to the call must not show up in the line.
                                                  d.CurMjs = 0;
                                                  d.CurMjsW = 3;
                                                  d.CurMjsH = 3;
                                                  d.CurMjsD = 0.5;
                                                  d.CurMjsC = 2;
                                                  d.S_Mjs(11, 9, 9, 9, 9, 0);
                                              },
                                              {u"cn0 3 3 0.5 2"}},
                                         Case{"FreeSizeTwiceWritesOnce",
                                              [](TJGdata& d) {
                                                  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
                                                  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
                                              },
                                              {u"cn0 2.5 2.5 0 1"}},
                                         Case{"FreeSizeEachValueCounts",
                                              [](TJGdata& d) {
                                                  // Each call after the first changes exactly one
                                                  // value, in the order height, spacing, colour,
                                                  // width. A comparison that skipped one of the four
                                                  // would drop a line.
                                                  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
                                                  d.S_Mjs(0, 2.5, 3, 0, 1, 0);
                                                  d.S_Mjs(0, 2.5, 3, 0.25, 1, 0);
                                                  d.S_Mjs(0, 2.5, 3, 0.25, 4, 0);
                                                  d.S_Mjs(0, 2, 3, 0.25, 4, 0);
                                              },
                                              {u"cn0 2.5 2.5 0 1", u"cn0 2.5 3 0 1",
                                               u"cn0 2.5 3 0.25 1", u"cn0 2.5 3 0.25 4",
                                               u"cn0 2 3 0.25 4"}},
                                         Case{"FreeSizeAgainAfterNumberedType",
                                              [](TJGdata& d) {
                                                  // The numbered type in between leaves the stored
                                                  // free size as it was, so all four values still
                                                  // match on the third call. The change of type from 3
                                                  // back to 0 is what makes the line due.
                                                  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
                                                  d.S_Mjs(3, 0, 0, 0, 0, 0);
                                                  d.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
                                              },
                                              {u"cn0 2.5 2.5 0 1", u"cn3", u"cn0 2.5 2.5 0 1"}},
                                         Case{"FreeSizeColourMapped",
                                              [](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0, 10, 1); },
                                              {u"cn0 2.5 2.5 0 101"}},
                                         Case{"BaseCodeOutsideRangeIsZero",
                                              [](TJGdata& d) {
                                                  // Base codes run from 0 to 8 and anything else
                                                  // becomes 0. The 9 writes cc0 because of the force
                                                  // flag, -1 writes it again because 8 was stored in
                                                  // between, and the final 0 is no change.
                                                  d.S_Mbs(9);
                                                  d.S_Mbs(8);
                                                  d.S_Mbs(-1);
                                                  d.S_Mbs(0);
                                              },
                                              {u"cc0", u"cc8", u"cc0"}},
                                         Case{"FontChangeOnly",
                                              [](TJGdata& d) {
                                                  // The comparison is case-sensitive, so the
                                                  // lower-case spelling counts as a different font and
                                                  // gets its own line.
                                                  d.S_Font(u"<MS 明朝>");
                                                  d.S_Font(u"<MS 明朝>");
                                                  d.S_Font(u"<ms 明朝>");
                                              },
                                              {u"cn\"$<MS 明朝>", u"cn\"$<ms 明朝>"}},
                                         Case{"StartFontIsForcedAfterInit",
                                              [](TJGdata& d) { d.S_Font(kStartFont); },
                                              {std::u16string(u"cn\"$") + kStartFont}},
                                         Case{"EmptyFontTakesCurrentFont",
                                              [](TJGdata& d) {
                                                  // An empty name and an empty pair of brackets both
                                                  // stand for CurFont. The resolved name is what is
                                                  // stored, so all three calls amount to the same font
                                                  // and only the first one writes.
                                                  d.CurFont = u"<Arial>";
                                                  d.S_Font(u"");
                                                  d.S_Font(u"<>");
                                                  d.S_Font(u"<Arial>");
                                              },
                                              {u"cn\"$<Arial>"}},
                                         Case{"EmptyCurrentFontWritesKeywordAlone",
                                              [](TJGdata& d) {
                                                  // With no current font to fall back on, the line is
                                                  // the keyword with nothing after it. That empty
                                                  // result is stored like any other name, so the
                                                  // second call is suppressed.
                                                  d.S_Font(u"<>");
                                                  d.S_Font(u"");
                                              },
                                              {u"cn\"$"}},
                                         // Queued as given; the font comparison is exact.
                                         Case{"FontEndingInQuote",
                                              [](TJGdata& d) {
                                                  d.S_Font(u"<A\">");
                                                  d.S_Font(u"A\"");
                                                  d.S_Font(u"A\"");
                                              },
                                              {u"cn\"$<A\">", u"cn\"$A\""}}),
                         caseName);

// ---- Attribute flags ----------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Flags, AttributeCommands,
    testing::Values(
        Case{"MaskBitsInOrder", [](TJGdata& d) { d.S_Attr(31); }, {u"z1", u"z2", u"z3", u"z5"}},
        Case{"MaskFiveHidesFour", [](TJGdata& d) { d.S_Attr(24); }, {u"z5"}},
        Case{"MaskFourAlone", [](TJGdata& d) { d.S_Attr(8); }, {u"z4"}},
        Case{"MaskHighBitsIgnored",
             [](TJGdata& d) {
                 // Only the low five bits of the mask count, and each of these values has them all
                 // clear: 32 is the next bit up, and -32 in two's complement ends in five zero
                 // bits.
                 d.S_Attr(0);
                 d.S_Attr(32);
                 d.S_Attr(-32);
             },
             {}},
        Case{"MaskWrittenOnEveryCall",
             [](TJGdata& d) {
                 // Attribute flags are not subject to the change-only rule: an equal mask is
                 // queued again on each call.
                 d.S_Attr(2);
                 d.S_Attr(2);
             },
             {u"z2", u"z2"}},
        Case{"Booleans",
             [](TJGdata& d) {
                 // The five arguments correspond to z1 to z5 in order. When the fourth and fifth
                 // are both set only z5 is written, as with the mask form, so the second call
                 // yields a single line.
                 d.S_Attr(true, false, true, true, false);
                 d.S_Attr(false, false, false, true, true);
             },
             {u"z1", u"z3", u"z4", u"z5"}},
        Case{"Integers",
             [](TJGdata& d) {
                 // In the integer form any non-zero argument counts as set, including -3 and 7.
                 // The second call sets all five, and the fifth again hides the fourth.
                 d.S_Attr(0, -3, 0, 7, 0);
                 d.S_Attr(1, 1, 1, 1, 2);
             },
             {u"z2", u"z4", u"z1", u"z2", u"z3", u"z5"}}),
    caseName);

// ---- Comment and range --------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    CommentAndRange, AttributeCommands,
    testing::Values(Case{"Comment",
                         [](TJGdata& d) {
                             // An empty comment still queues its keyword, and leading and trailing
                             // spaces are kept.
                             d.S_Comment(u"abc");
                             d.S_Comment(u"");
                             d.S_Comment(u" 図面 ");
                         },
                         {u"h#abc", u"h#", u"h# 図面 "}},
                    // Queued as given; the file writer keeps every entry on one line and joins
                    // an entry ending in a double quote with the next one.
                    Case{"CommentIsQueuedAsGiven",
                         [](TJGdata& d) {
                             // The line break and the closing quote must both survive in the
                             // queue, and the S_Line entry must stay separate from the comment
                             // before it.
                             d.S_Comment(u"a\r\nhq");
                             d.S_Comment(u"say \"hi\"");
                             d.S_Line(0, 0, 1, 0);
                         },
                         {u"h#a\r\nhq", u"h#say \"hi\"", u"0 0 1 0"}},
                    Case{"RangeOfFreshData", [](TJGdata& d) { d.S_Area(); }, {u"hn 0 0 0 0"}},
                    Case{"Range",
                         [](TJGdata& d) {
                             // S_Area reads the four fields at the time of the call, so a changed
                             // corner shows up in the next line.
                             d.AreaX1 = 0;
                             d.AreaY1 = 0;
                             d.AreaX2 = 420;
                             d.AreaY2 = 297;
                             d.S_Area();
                             d.AreaX1 = -12.5;
                             // Numbers carry at most 15 significant digits and no exponent. This
                             // value lies exactly halfway between two such numbers and must round
                             // up to 100000000000001; rounding half to even would end in 000.
                             d.AreaY2 = 100000000000000.5;
                             d.S_Area();
                         },
                         {u"hn 0 0 420 297", u"hn -12.5 0 420 100000000000001"}}),
    caseName);

// ---- State left behind --------------------------------------------------------------------

Flags allFlags(bool v) {
    // One entry for each of the ten force flags. Keep the list in step with Flags, or comparisons
    // against all-set and all-clear will no longer cover a new flag.
    return {v, v, v, v, v, v, v, v, v, v};
}

TEST(AttributeState, InitForcesEveryLineAndRestoresStartValues) {
    TJGdata d;
    // Flags go down and the working values are overwritten first, so a value that S_Init fails to
    // restore cannot pass by already being right.
    TJGdataTestAccess::setFlags(d, allFlags(false));
    // 7 differs from each of the start values checked below.
    d.w_LGrp = d.w_Lay = d.w_Col = d.w_Ltp = d.w_Wid = d.w_Mjs = d.w_MjsC = d.w_Mbs = 7;
    d.w_MjsW = d.w_MjsH = d.w_MjsD = 7;
    d.w_PtCol = d.w_SlCol = 7;
    d.w_Font = std::u16string(u"x");
    d.w_IPNo = 4;
    d.w_Attr = 5;
    d.w_CrvNo = 6;
    d.w_CrvFl = d.w_DimFl = true;
    // Puts one entry in the output queue and one element in the polyline buffer, so the checks at
    // the end can show that S_Init clears neither.
    d.SendMem(u"kept");
    d.S_PLineSet(0, 0, 1, 1);

    d.S_Init();

    EXPECT_EQ(TJGdataTestAccess::flags(d), allFlags(true));
    // These are the values later calls are compared with. They do not suppress a first line on
    // their own account: while the flags are up, even an equal value is written.
    EXPECT_EQ(d.w_LGrp, 0);
    EXPECT_EQ(d.w_Lay, 0);
    EXPECT_EQ(d.w_Col, 1);
    EXPECT_EQ(d.w_Ltp, 1);
    EXPECT_EQ(d.w_Wid, 0);
    EXPECT_EQ(d.w_Mjs, 1);
    EXPECT_EQ(d.w_MjsW, 2.0);
    EXPECT_EQ(d.w_MjsH, 2.0);
    EXPECT_EQ(d.w_MjsD, 0.0);
    EXPECT_EQ(d.w_MjsC, 1);
    EXPECT_EQ(d.w_Mbs, 0);
    EXPECT_EQ(d.w_Font, kStartFont);
    EXPECT_EQ(d.w_PtCol, 1);
    EXPECT_EQ(d.w_SlCol, 0);
    // Untouched: the entity-side working values and both buffers.
    EXPECT_EQ(d.w_IPNo, 4);
    EXPECT_EQ(d.w_Attr, 5);
    EXPECT_EQ(d.w_CrvNo, 6);
    EXPECT_TRUE(d.w_CrvFl);
    EXPECT_TRUE(d.w_DimFl);
    EXPECT_EQ(queued(d), Entries{u"kept"});
    EXPECT_EQ(d.t_PLineN, 1);
}

// With the flags clear (as the reader leaves them), a value equal to the working value
// writes nothing, and the first different value writes.
TEST(AttributeState, ClearFlagsSuppressEqualValues) {
    TJGdata d;
    // Without this S_Wid would be silent for lack of a width record, and the check would say
    // nothing about equal widths.
    d.WidF = true;
    // S_Init is deliberately not called here, since it would raise the flags and make each of the
    // calls below write.
    TJGdataTestAccess::setFlags(d, allFlags(false));
    d.w_LGrp = 2;
    d.w_Lay = 3;
    d.w_Col = 4;
    d.w_Ltp = 5;
    d.w_Wid = 6;
    d.w_Mjs = 7;
    d.w_Mbs = 1;
    d.w_Font = u"<F>";
    d.w_PtCol = 8;
    d.w_SlCol = 9;
    d.S_LGrp(2);
    d.S_Lay(3);
    d.S_Col(4, 0);
    d.S_Ltp(5, 0);
    d.S_Wid(6);
    // The zero sizes do not matter, because a numbered type is compared by its number alone.
    d.S_Mjs(7, 0, 0, 0, 0, 0);
    d.S_Mbs(1);
    d.S_Font(u"<F>");
    d.S_PCol(8, 0);
    EXPECT_EQ(queued(d), Entries{});
    d.S_SCol(9);  // w_Col is 4, not 10: the solid colour line is due
    EXPECT_EQ(queued(d), Entries{u"lc10 9"});
}

TEST(AttributeState, WrittenValueIsStoredAndFlagCleared) {
    TJGdata d;
    d.WidF = true;
    d.S_Init();
    // Only the group's own flag goes down. The layer flag must stay up until S_Lay has written its
    // line.
    d.S_LGrp(5);
    EXPECT_EQ(d.w_LGrp, 5);
    EXPECT_FALSE(TJGdataTestAccess::flags(d).LGrp);
    EXPECT_TRUE(TJGdataTestAccess::flags(d).Lay);
    d.S_Lay(6);
    d.S_Col(3, 0);
    d.S_Ltp(2, 0);
    // 40000 is out of range, so the adjusted 0 is what must be stored. Storing the raw argument
    // would make later comparisons disagree with the line that was written.
    d.S_Wid(40000);
    d.S_Mjs(0, 1.5, 2.5, 0.5, 6, 0);
    d.S_Mbs(4);
    d.S_Font(u"<G>");
    d.S_PCol(9, 0);
    EXPECT_EQ(d.w_Lay, 6);
    EXPECT_EQ(d.w_Col, 3);
    EXPECT_EQ(d.w_Ltp, 2);
    EXPECT_EQ(d.w_Wid, 0);
    EXPECT_EQ(d.w_Mjs, 0);
    EXPECT_EQ(d.w_MjsW, 1.5);
    EXPECT_EQ(d.w_MjsH, 2.5);
    EXPECT_EQ(d.w_MjsD, 0.5);
    EXPECT_EQ(d.w_MjsC, 6);
    EXPECT_EQ(d.w_Mbs, 4);
    EXPECT_EQ(d.w_Font, u"<G>");
    EXPECT_EQ(d.w_PtCol, 9);
    // S_Col cleared the solid-colour flag along with its own.
    EXPECT_EQ(TJGdataTestAccess::flags(d),
              (Flags{false, false, false, false, false, false, false, false, false, false}));

    d.S_Mjs(3, 9, 9, 9, 9, 0);  // a numbered type leaves the free size alone
    EXPECT_EQ(d.w_Mjs, 3);
    EXPECT_EQ(d.w_MjsW, 1.5);
    EXPECT_EQ(d.w_MjsC, 6);

    // Raises the flags again, so the solid colour call below has to clear them itself.
    d.S_Init();
    d.S_SColRGB(1, 2, 3);
    // The stored value is the combined number, here 1 + 512 + 196608 = 197121.
    EXPECT_EQ(d.w_SlCol, 1 + 2 * 256 + 3 * 65536);
    // The 10 marks a solid colour as the current line colour. It makes a later S_Col with another
    // number write its line, and lets an equal solid colour be skipped.
    EXPECT_EQ(d.w_Col, 10);
    EXPECT_FALSE(TJGdataTestAccess::flags(d).Col);
    EXPECT_FALSE(TJGdataTestAccess::flags(d).SCol);
}

// A suppressed width must leave no trace. If S_Wid stored 12 or cleared the flag, the first width
// after WidF is set could be wrongly skipped as unchanged.
TEST(AttributeState, WidthWithoutRecordChangesNothing) {
    TJGdata d;
    d.S_Init();
    d.S_Wid(12);
    EXPECT_EQ(d.w_Wid, 0);
    EXPECT_TRUE(TJGdataTestAccess::flags(d).Wid);
    EXPECT_EQ(d.t_MemN, 0);
}

// aCol and aSCol are separate from the working values w_Col and w_SlCol. The calls cover the four
// commands that take a colour, and 11 and 12 differ from the numbers passed, so a stray write
// would show.
TEST(AttributeState, AttributeCommandsLeaveAppenderColoursAlone) {
    TJGdata d;
    d.aCol = 11;
    d.aSCol = 12;
    d.S_Col(5, 1);
    d.S_SCol(77);
    d.S_Mjs(0, 1, 1, 1, 3, 1);
    d.S_PCol(2, 1);
    EXPECT_EQ(d.aCol, 11);
    EXPECT_EQ(d.aSCol, 12);
}

}  // namespace
