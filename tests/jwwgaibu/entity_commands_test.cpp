// Entity commands: the entries each call queues (field order, keywords, blanks, number
// forms), the degenerate geometry they leave out with its tolerances, and the polyline buffer.

#include <gtest/gtest.h>

#include <algorithm>  // std::find, std::count
#include <limits>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "non_finite_arguments.h"
#include "test_access.h"
#include "test_util.h"

namespace {

using Entries = std::vector<std::u16string>;

// One row of the parameterised test: the commands to call and the complete queue they must leave.
struct Case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    // A plain function pointer, so the lambdas in the rows can't capture anything; whatever they
    // need is written inside them.
    void (*calls)(TJGdata&);
    Entries expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The instantiations below share this fixture and its single test body; they are split only to
// group the rows by kind of entity.
class EntityCommands : public testing::TestWithParam<Case> {};

// Each row starts from a new object, and the whole queue is compared, in order. An extra entry
// therefore fails as surely as a missing one, and an empty expected list means that the call was
// refused.
TEST_P(EntityCommands, QueuesExpectedEntries) {
    TJGdata d;
    GetParam().calls(d);
    EXPECT_EQ(queued(d), GetParam().expected);
}

// Passed to the instantiations so that tests are named after their rows instead of numbered, which
// lets a single row be picked with a filter.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---- Lines and polylines ------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Lines, EntityCommands,
    testing::Values(
        Case{"Plain", [](TJGdata& d) { d.S_Line(0, 0, 100, 50); }, {u"0 0 100 50"}},
        Case{"NegativeAndFractions",
             [](TJGdata& d) { d.S_Line(-1.5, 0.25, 3, -7.125); },
             {u"-1.5 0.25 3 -7.125"}},
        Case{"FifteenDigitsRoundHalfUp",
             [](TJGdata& d) { d.S_Line(100000000000000.5, 0, 0, 1); },
             {u"100000000000001 0 0 1"}},
        Case{"SamePoint", [](TJGdata& d) { d.S_Line(0, 0, 0, 0); }, {}},
        Case{"BelowToleranceInX", [](TJGdata& d) { d.S_Line(0, 0, 5e-11, 0); }, {}},
        Case{"BelowToleranceInBoth", [](TJGdata& d) { d.S_Line(3, 4, 3 + 5e-11, 4 - 5e-11); }, {}},
        Case{"ToleranceItselfIsADifference",
             [](TJGdata& d) { d.S_Line(0, 0, 1e-10, 0); },
             {u"0 0 1E-10 0"}},
        Case{"ShortInYOnly", [](TJGdata& d) { d.S_Line(0, 0, 0, 2e-10); }, {u"0 0 0 2E-10"}},
        Case{"BracketsOnly",
             [](TJGdata& d) {
                 // The brackets are queued by themselves, with no check that a segment lies
                 // between them.
                 d.S_PLineStart();
                 d.S_PLineEnd();
             },
             {u"pl", u"#"}}),
    caseName);

// S_PLineSet stores segments and S_PLine queues them. Brackets appear as soon as more than one
// segment is stored, whatever is left after degenerate ones are dropped. A lone segment goes out
// as an ordinary line, and an empty buffer queues nothing.
INSTANTIATE_TEST_SUITE_P(PolylineBuffer, EntityCommands,
                         testing::Values(Case{"EmptyBuffer", [](TJGdata& d) { d.S_PLine(); }, {}},
                                         Case{"OneSegmentIsAPlainLine",
                                              [](TJGdata& d) {
                                                  d.S_PLineSet(0, 0, 1, 0);
                                                  d.S_PLine();
                                              },
                                              {u"0 0 1 0"}},
                                         Case{"ThreeSegmentsWrittenTwice",
                                              [](TJGdata& d) {
                                                  // The segments are stored once and written twice:
                                                  // S_PLine leaves the buffer as it was, so a caller
                                                  // who wants a new polyline has to call S_PLineReset.
                                                  d.S_PLineSet(0, 0, 1, 0);
                                                  d.S_PLineSet(1, 0, 1, 1);
                                                  d.S_PLineSet(1, 1, 0, 0);
                                                  d.S_PLine();
                                                  d.S_PLine();
                                              },
                                              {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 0", u"#",
                                               u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 0", u"#"}},
                                         Case{"DegenerateSegmentLeftOut",
                                              [](TJGdata& d) {
                                                  d.S_PLineSet(0, 0, 1, 0);
                                                  // Start and end coincide, so this segment is dropped
                                                  // when written, and its neighbours stay inside one
                                                  // pair of brackets.
                                                  d.S_PLineSet(1, 0, 1, 0);
                                                  d.S_PLineSet(1, 0, 2, 0);
                                                  d.S_PLine();
                                              },
                                              {u"pl", u"0 0 1 0", u"1 0 2 0", u"#"}},
                                         Case{"AllSegmentsDegenerate",
                                              [](TJGdata& d) {
                                                  // Two segments are stored, so the brackets are
                                                  // written although neither segment survives.
                                                  d.S_PLineSet(1, 1, 1, 1);
                                                  d.S_PLineSet(2, 2, 2, 2);
                                                  d.S_PLine();
                                              },
                                              {u"pl", u"#"}},
                                         Case{"ResetEmpties",
                                              [](TJGdata& d) {
                                                  d.S_PLineSet(0, 0, 1, 0);
                                                  d.S_PLineSet(1, 0, 2, 0);
                                                  d.S_PLineReset();
                                                  d.S_PLine();
                                              },
                                              {}},
                                         Case{"NewSegmentsAfterReset",
                                              [](TJGdata& d) {
                                                  d.S_PLineSet(0, 0, 1, 0);
                                                  // Without this reset the next segment would be the
                                                  // second one in the buffer, and the result would be
                                                  // a bracketed polyline of both.
                                                  d.S_PLineReset();
                                                  d.S_PLineSet(5, 5, 6, 6);
                                                  d.S_PLine();
                                              },
                                              {u"5 5 6 6"}}),
                         caseName);

// ---- Points, markers, circles, arcs -------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Points, EntityCommands,
    testing::Values(Case{"Point", [](TJGdata& d) { d.S_Ten(1.5, -2); }, {u"pt 1.5 -2"}},
                    Case{"MarkerCodeAndScaleReplaced",
                         [](TJGdata& d) { d.S_Mark(0, 0, 0, 45, 20); },
                         {u"pt 0 0 1 45 -3"}},
                    Case{"MarkerCodeLimits",
                         [](TJGdata& d) {
                             // Codes from -7 to 11 are kept, both ends included. The values just
                             // outside, -8 and 12, are replaced by -3; the marker itself is still
                             // queued.
                             d.S_Mark(1, 2, 2, 0, -7);
                             d.S_Mark(1, 2, 2, 0, 11);
                             d.S_Mark(1, 2, 2, 0, -8);
                             d.S_Mark(1, 2, 2, 0, 12);
                         },
                         {u"pt 1 2 2 0 -7", u"pt 1 2 2 0 11", u"pt 1 2 2 0 -3", u"pt 1 2 2 0 -3"}},
                    Case{"MarkerScaleNearZeroOnly",
                         [](TJGdata& d) {
                             // The scale is judged by its magnitude: -5e-11 lies within the
                             // tolerance of zero and becomes 1, while -0.5 is kept with its sign.
                             d.S_Mark(0, 0, -5e-11, 0, 1);
                             d.S_Mark(0, 0, -0.5, 0, 1);
                         },
                         {u"pt 0 0 1 0 1", u"pt 0 0 -0.5 0 1"}}),
    caseName);

// A radius has to be above the tolerance, so a negative one is refused. The flatness of an arc is
// judged by magnitude instead, which is why -1 goes out unchanged and -5e-11 does not.
INSTANTIATE_TEST_SUITE_P(
    Circles, EntityCommands,
    testing::Values(Case{"Circle", [](TJGdata& d) { d.S_Circle(5, 5, 2); }, {u"ci 5 5 2"}},
                    Case{"RadiusTooSmall",
                         [](TJGdata& d) {
                             // Zero, negative, and positive but below the tolerance of 1e-10.
                             d.S_Circle(5, 5, 0);
                             d.S_Circle(5, 5, -1);
                             d.S_Circle(5, 5, 5e-11);
                         },
                         {}},
                    Case{"SmallRadiusAboveTolerance",
                         [](TJGdata& d) { d.S_Circle(0, 0, 2e-10); },
                         {u"ci 0 0 2E-10"}},
                    Case{"ArcWritesAllSevenFields",
                         [](TJGdata& d) { d.S_Arc(0, 0, 10, 0, 90, 1, 0); },
                         {u"ci 0 0 10 0 90 1 0"}},
                    Case{"FullCircleArcStaysAnArc",
                         [](TJGdata& d) { d.S_Arc(1, 2, 3, 0, 360, 0.5, 30); },
                         {u"ci 1 2 3 0 360 0.5 30"}},
                    Case{"ArcNegativeFlatness",
                         [](TJGdata& d) { d.S_Arc(0, 0, 1, 0, 90, -1, 0); },
                         {u"ci 0 0 1 0 90 -1 0"}},
                    Case{"ArcDegenerate",
                         [](TJGdata& d) {
                             // The first two calls fail on the flatness, the third on the radius;
                             // one bad value is enough to leave out the arc.
                             d.S_Arc(0, 0, 10, 0, 90, 0, 0);
                             d.S_Arc(0, 0, 10, 0, 90, -5e-11, 0);
                             d.S_Arc(0, 0, 0, 0, 90, 1, 0);
                         },
                         {}}),
    caseName);

// ---- Texts and dimensions -----------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Texts, EntityCommands,
    testing::Values(Case{"CommandThenTextUnchanged",
                         [](TJGdata& d) { d.S_Text(0, 1, 2, 1, 0, u" A "); },
                         {u"ch 1 2 1 0 \"", u" A "}},
                    Case{"KeywordsByKind",
                         [](TJGdata& d) {
                             // Numbers 1 to 9 each have a keyword of their own, from cv to c2. 0
                             // and the numbers outside, tried here as -1 and 10, fall back to ch,
                             // so an unknown number still produces a text.
                             for (int no = -1; no <= 10; ++no) d.S_Text(no, 0, 0, 0, 1, u"x");
                         },
                         {u"ch 0 0 0 1 \"", u"x", u"ch 0 0 0 1 \"", u"x", u"cv 0 0 0 1 \"", u"x",
                          u"cs 0 0 0 1 \"", u"x", u"cr 0 0 0 1 \"", u"x", u"co 0 0 0 1 \"", u"x",
                          u"cp 0 0 0 1 \"", u"x", u"ct 0 0 0 1 \"", u"x", u"ck 0 0 0 1 \"", u"x",
                          u"cz 0 0 0 1 \"", u"x", u"c2 0 0 0 1 \"", u"x", u"ch 0 0 0 1 \"", u"x"}},
                    Case{"NullDirection",
                         [](TJGdata& d) {
                             // The direction is null only when both components are within the
                             // tolerance; no angle could be taken from it, so neither the command
                             // nor the text line is queued.
                             d.S_Text(0, 1, 1, 0, 0, u"A");
                             d.S_Text(0, 1, 1, 1e-11, -1e-11, u"A");
                         },
                         {}},
                    Case{"OnlyBlanks",
                         [](TJGdata& d) {
                             // The full-width blank U+3000 and the tab count as blanks as well.
                             // They matter only for this decision: a text with something else in
                             // it keeps its outer blanks, as the first row shows.
                             d.S_Text(0, 0, 0, 1, 0, u"");
                             d.S_Text(0, 0, 0, 1, 0, u" \u3000 \t");
                         },
                         {}},
                    Case{"JapaneseAndQuotes",
                         [](TJGdata& d) { d.S_Text(3, 0, 0, 1, 1, u"寸法 \"A\""); },
                         {u"cr 0 0 1 1 \"", u"寸法 \"A\""}},
                    // Queued unchanged; the file writer keeps the entry on one line.
                    Case{"LineBreaksQueuedAsGiven",
                         [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"a\r\nhq"); },
                         {u"ch 0 0 1 0 \"", u"a\r\nhq"}}),
    caseName);

// A dimension queues msg, its line and a cs text, in that order, or nothing at all when the line
// or the text direction is degenerate. A blank text is replaced by the length of the line, so
// (0,0) to (3,4) gives 5. That length is rounded to ten decimals, while the coordinates keep
// fifteen digits: a third is written as 0.3333333333 in the text and 0.333333333333333 in the
// line.
INSTANTIATE_TEST_SUITE_P(
    Dimensions, EntityCommands,
    testing::Values(
        Case{"EmptyTextGivesTheLength",
             [](TJGdata& d) { d.S_Dim(0, 0, 100, 0, 50, 5, 1, 0, u""); },
             {u"msg", u"0 0 100 0", u"cs 50 5 1 0 \"", u"100"}},
        Case{"LengthOfASlantedLine",
             [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 0, 0, 3, 4, u" \u3000"); },
             {u"msg", u"0 0 3 4", u"cs 0 0 3 4 \"", u"5"}},
        Case{"LengthRoundedToTheTolerance",
             [](TJGdata& d) { d.S_Dim(0, 0, 1.0 / 3.0, 0, 0, 0, 1, 0, u""); },
             {u"msg", u"0 0 0.333333333333333 0", u"cs 0 0 1 0 \"", u"0.3333333333"}},
        Case{"GivenTextKept",
             [](TJGdata& d) { d.S_Dim(0, 0, 10, 0, 0, 1, 1, 0, u" 10 mm"); },
             {u"msg", u"0 0 10 0", u"cs 0 1 1 0 \"", u" 10 mm"}},
        Case{"LinePointsCoincide",
             [](TJGdata& d) { d.S_Dim(1, 1, 1 + 5e-11, 1, 0, 0, 1, 0, u"A"); },
             {}},
        Case{"TextDirectionNull", [](TJGdata& d) { d.S_Dim(0, 0, 10, 0, 0, 0, 0, 0, u"A"); }, {}}),
    caseName);

// ---- Solids -------------------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Solids, EntityCommands,
    testing::Values(
        Case{"Linear", [](TJGdata& d) { d.S_Solid2(0, 0, 1, 1); }, {u"sl 0 0 1 1"}},
        Case{"LinearDegenerate", [](TJGdata& d) { d.S_Solid2(1, 1, 1, 1 + 5e-11); }, {}},
        Case{"Triangle", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 0, 1); }, {u"sl 0 0 1 0 0 1"}},
        Case{"TriangleAnyPairEqual",
             [](TJGdata& d) {
                 // The three calls make corners 1 and 2, then 2 and 3, then 1 and 3 coincide; a
                 // triangle with any two equal corners has no area.
                 d.S_Solid3(0, 0, 0, 0, 0, 1);
                 d.S_Solid3(0, 0, 1, 0, 1, 0);
                 d.S_Solid3(0, 1, 1, 0, 0, 1);
             },
             {}},
        Case{"QuadrangleDistinct",
             [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 2, 0, 0, 1); },
             {u"sl 0 0 1 0 2 0 0 1"}},
        Case{"QuadP2OnP1",
             [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); },
             {u"sl 0 0 1 1 0 1"}},
        Case{"QuadP3OnP1", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, {}},
        Case{"QuadP4OnP1",
             [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
             {u"sl 0 0 1 0 1 1"}},
        Case{"QuadP3OnP2",
             [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1); },
             {u"sl 0 0 1 0 0 1"}},
        Case{"QuadP4OnP2", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
        Case{"QuadP4OnP3",
             [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
             {u"sl 0 0 1 0 1 1"}},
        Case{"QuadThreeOnOnePoint", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 5, 5, 5, 5); }, {}},
        Case{"CircleSolidCodes",
             [](TJGdata& d) {
                 // The list mixes accepted and refused codes: 0, 5, 100 and -1 go out, while 1, 6
                 // and 99 queue nothing. An unknown code drops the solid instead of being
                 // replaced, unlike a marker's code.
                 for (int cod : {0, 5, 100, -1, 1, 6, 99}) d.S_SolidC(1, 2, 3, 1, 10, 0, 360, cod);
             },
             {u"sc 1 2 3 1 10 0 360 0", u"sc 1 2 3 1 10 0 360 5", u"sc 1 2 3 1 10 0 360 100",
              u"sc 1 2 3 1 10 0 360 -1"}},
        Case{"CircumferenceSolidCodes",
             [](TJGdata& d) {
                 // This command accepts fewer codes than S_SolidC: 5 and -1, valid there, are
                 // refused here.
                 for (int cod : {0, 100, 5, -1}) d.S_SolidD(1, 2, 3, 0.5, 0, 45, 90, cod);
             },
             {u"se 1 2 3 0.5 0 45 90 0", u"se 1 2 3 0.5 0 45 90 100"}},
        Case{"CircleSolidsDegenerate",
             [](TJGdata& d) {
                 // Radius and flatness each have to be above the tolerance, and each is tried
                 // alone with the other one valid.
                 d.S_SolidC(0, 0, 0, 1, 0, 0, 360, 0);
                 d.S_SolidC(0, 0, 1, 0, 0, 0, 360, 0);
                 d.S_SolidD(0, 0, -1, 1, 0, 0, 360, 0);
                 d.S_SolidD(0, 0, 1, 5e-11, 0, 0, 360, 0);
             },
             {}},
        Case{"Rings",
             [](TJGdata& d) {
                 // The last argument is the inner radius here, not a code as in S_SolidC, and it
                 // goes out as the last field.
                 d.S_SolidO(0, 0, 10, 1, 0, 0, 360, 9);
                 d.S_SolidG(0, 0, 10, 1, 0, 0, 360, 9);
             },
             {u"so 0 0 10 1 0 0 360 9", u"sg 0 0 10 1 0 0 360 9"}},
        Case{"RingsDegenerate",
             [](TJGdata& d) {
                 // A NaN makes every ordered comparison false, so a check that only asks whether
                 // the inner radius is too small or too large would let it through.
                 const double noNumber = std::numeric_limits<double>::quiet_NaN();
                 // The outer radius is 10, so these are: equal to it, closer to it than the
                 // tolerance, beyond it, zero, negative, and not a number. A ring needs an inner
                 // radius above zero and clearly below the outer one.
                 for (double ri : {10.0, 10.0 - 5e-11, 11.0, 0.0, -1.0, noNumber}) {
                     d.S_SolidO(0, 0, 10, 1, 0, 0, 360, ri);
                     d.S_SolidG(0, 0, 10, 1, 0, 0, 360, ri);
                 }
                 // The inner radius is valid here, so the zero flatness alone must stop the ring.
                 d.S_SolidO(0, 0, 10, 0, 0, 0, 360, 5);
                 // The inner radius -5 lies well below the outer radius 0, so comparing the two
                 // with each other would find nothing wrong; their own lower limits have to refuse
                 // it.
                 d.S_SolidG(0, 0, 0, 1, 0, 0, 360, -5);
             },
             {}}),
    caseName);

// The tolerance is compared in extended precision, where the double nearest 1e-10 lies just
// above it: a radius or inner radius of that double is not too small. (Where long double is
// no wider than double, the double itself is the tolerance and it is too small.)
TEST(Tolerance, DoubleNearestTheToleranceIsAboveIt) {
    // Depends on the platform: long double is wider than double with GCC on x86, but has the same
    // size with MSVC.
    constexpr bool extended = sizeof(long double) > sizeof(double);
    TJGdata d;
    d.S_Circle(0, 0, 1e-10);
    d.S_SolidO(0, 0, 1, 1, 0, 0, 360, 1e-10);
    d.S_Mark(0, 0, 1e-10, 0, 1);
    // Without extended precision only the marker remains, because a scale that is too small is
    // replaced by 1, whereas the circle and the ring are left out.
    const Entries expected =
        extended ? Entries{u"ci 0 0 1E-10", u"so 0 0 1 1 0 0 360 1E-10", u"pt 0 0 1E-10 0 1"}
                 : Entries{u"pt 0 0 1 0 1"};
    EXPECT_EQ(queued(d), expected);
}

// ---- The polyline buffer and the attribute state ------------------------------------------

TEST(PolylineBuffer, GrowsByOneSegmentAndKeepsItsContent) {
    TJGdata d;
    d.S_PLineSet(1, 2, 3, 4);
    d.S_PLineSet(5, 6, 7, 8);
    // Fatal, because the lines below index element 1. The length equals the count here: this
    // buffer grows one segment at a time, not in chunks of a thousand like EntNo.
    ASSERT_EQ(d.t_PLineN, 2);
    ASSERT_EQ(d.t_PLine.size(), 2u);
    EXPECT_EQ(d.t_PLine[1].x1, 5);
    EXPECT_EQ(d.t_PLine[1].y2, 8);
    // Writing must not use up the buffer; only the reset below empties it.
    d.S_PLine();
    EXPECT_EQ(d.t_PLineN, 2);
    d.S_PLineReset();
    EXPECT_EQ(d.t_PLineN, 0);
    EXPECT_TRUE(d.t_PLine.empty());
}

// The count is a public field: a caller that sets it beyond the buffer gets what the buffer
// holds, never a read past its end.
TEST(PolylineBuffer, CountBeyondTheBufferIsNotTrusted) {
    TJGdata d;
    d.S_PLineSet(0, 0, 1, 0);
    // One segment is stored, so S_PLine takes the count as 1 and writes it as a plain line,
    // without brackets.
    d.t_PLineN = 50;
    d.S_PLine();
    EXPECT_EQ(queued(d), Entries{u"0 0 1 0"});
    // Adding limits the count as well: 50 is taken as 1, and the new segment makes it 2.
    d.S_PLineSet(1, 0, 2, 0);
    EXPECT_EQ(d.t_PLineN, 2);
    // A negative count is taken as 0. The next segment therefore goes into the first place, and
    // the buffer shrinks from two segments to that one.
    d.t_PLineN = -3;
    d.S_PLine();
    d.S_PLineSet(7, 7, 8, 8);
    EXPECT_EQ(d.t_PLineN, 1);
    EXPECT_EQ(d.t_PLine.size(), 1u);
}

// Attributes are state that the attribute commands change and later entities rely on. An entity
// command that altered them would make the following entities go out with the wrong colour or text
// kind.
TEST(EntityState, EntityCommandsLeaveAttributesAlone) {
    TJGdata d;
    d.WidF = true;
    d.S_Init();
    d.S_Col(3, 0);
    // Taken after S_Col, so the comparison below covers only what the entity commands do.
    const auto flags = TJGdataTestAccess::flags(d);
    d.S_Line(0, 0, 1, 1);
    // The 1 selects the keyword cv for this text only; w_Mjs is checked below and must not follow
    // it.
    d.S_Text(1, 0, 0, 1, 0, u"t");
    d.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
    d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    d.S_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
    d.S_Mark(0, 0, 1, 0, 1);
    EXPECT_EQ(TJGdataTestAccess::flags(d), flags);
    EXPECT_EQ(d.w_Col, 3);
    EXPECT_EQ(d.w_Mjs, 1);
    // The S_ commands only queue text. Records and their index entries come from the A_ commands
    // and the reader, so the index stays empty.
    EXPECT_EQ(d.EntN, 0);
}

}  // namespace

// A NaN or an infinity would be written as a number the host reads as 0 (a NaN radius passes
// every "too small" test), so an entity with one is refused like a degenerate one. Each row's
// valid arguments queue its entity; each variant with one of them not finite queues nothing.
TEST(EntityCommandsRefuse, EveryArgumentThatIsNotFinite) {
    using V = std::vector<double>;
    // Each row holds a name, a set of valid arguments and the call that spreads them. The
    // arguments must queue something as they stand, or the row fails before any variant proves
    // anything. Whole-number parameters, such as codes and text kinds, can't be NaN or infinite
    // and are fixed inside the calls.
    const testutil::RealCall calls[] = {
        {"S_Line", {0, 0, 1, 1}, [](TJGdata& d, const V& a) { d.S_Line(a[0], a[1], a[2], a[3]); }},
        {"S_PLineSet and S_PLine",
         {0, 0, 1, 1},
         [](TJGdata& d, const V& a) {
             d.S_PLineSet(a[0], a[1], a[2], a[3]);
             // S_PLineSet only stores, so S_PLine has to follow for the valid arguments to reach
             // the queue.
             d.S_PLine();
         }},
        {"S_Ten", {1, 2}, [](TJGdata& d, const V& a) { d.S_Ten(a[0], a[1]); }},
        {"S_Mark",
         {1, 2, 1, 0},
         [](TJGdata& d, const V& a) { d.S_Mark(a[0], a[1], a[2], a[3], 3); }},
        {"S_Circle", {0, 0, 1}, [](TJGdata& d, const V& a) { d.S_Circle(a[0], a[1], a[2]); }},
        {"S_Arc",
         {0, 0, 1, 0, 90, 1, 0},
         [](TJGdata& d, const V& a) { d.S_Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
        {"S_Text",
         {0, 0, 1, 0},
         [](TJGdata& d, const V& a) { d.S_Text(0, a[0], a[1], a[2], a[3], u"t"); }},
        {"S_Dim",
         {0, 0, 1, 0, 0, 0, 1, 0},
         [](TJGdata& d, const V& a) {
             // With a blank text the length is worked out from the points, so a point that is not
             // finite would otherwise turn up in the text as well as in the line.
             d.S_Dim(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], u"");
         }},
        {"S_Solid2",
         {0, 0, 1, 0},
         [](TJGdata& d, const V& a) { d.S_Solid2(a[0], a[1], a[2], a[3]); }},
        {"S_Solid3",
         {0, 0, 1, 0, 1, 1},
         [](TJGdata& d, const V& a) { d.S_Solid3(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"S_Solid4",
         {0, 0, 1, 0, 1, 1, 0, 1},
         [](TJGdata& d, const V& a) {
             d.S_Solid4(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"S_Solid4 handing a triangle over",
         {0, 0, 0, 0, 1, 1, 0, 1},
         [](TJGdata& d, const V& a) {
             // Corners 1 and 2 coincide, which sends the call down the triangle path. S_Solid4
             // drops the doubled corner when two neighbours coincide and refuses the shape when
             // opposite ones do, so this row makes sure that the refusal also holds on the way to
             // the triangle.
             d.S_Solid4(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"S_SolidC",
         {0, 0, 1, 1, 0, 0, 0},
         [](TJGdata& d, const V& a) { d.S_SolidC(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
        {"S_SolidD",
         {0, 0, 1, 1, 0, 0, 0},
         [](TJGdata& d, const V& a) { d.S_SolidD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
        {"S_SolidO",
         {0, 0, 2, 1, 0, 0, 0, 1},
         [](TJGdata& d, const V& a) {
             d.S_SolidO(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"S_SolidG",
         {0, 0, 2, 1, 0, 0, 0, 1},
         [](TJGdata& d, const V& a) {
             d.S_SolidG(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"S_Mjs of a free size",
         {2, 3, 0},
         [](TJGdata& d, const V& a) { d.S_Mjs(0, a[0], a[1], a[2], 1, 0); }},
        {"S_Area",
         {0, 0, 10, 10},
         [](TJGdata& d, const V& a) {
             // S_Area takes no coordinates; it reads these public fields, so the arguments are
             // placed there first.
             d.AreaX1 = a[0];
             d.AreaY1 = a[1];
             d.AreaX2 = a[2];
             d.AreaY2 = a[3];
             d.S_Area();
         }},
    };
    for (const testutil::RealCall& c : calls) {
        // The helper runs the call once with the valid arguments and an empty description, then
        // with single arguments replaced, describing each replacement in what.
        testutil::withEachNonFiniteArgument(c, [&](const TJGdata& d, const std::string& what) {
            if (what.empty()) {
                // Guards the test itself: if the valid call queued nothing, the empty queues of
                // the variants would mean nothing.
                EXPECT_GT(d.t_MemN, 0) << c.name << " queues its entity";
            } else {
                EXPECT_EQ(queued(d), Entries{}) << what;
                // Shows that S_PLineSet refuses the segment when it is stored, instead of leaving
                // it to S_PLine to skip it. For the other rows the buffer is simply never used.
                EXPECT_EQ(d.t_PLineN, 0) << what;
            }
        });
    }
}

// Stored records a caller filled with a NaN or an infinity are re-emitted as nothing, the
// way their commands refuse them; the finite records around them still go out.
TEST(EntityCommandsRefuse, StoredRecordsThatAreNotFiniteAreNotReemitted) {
    TJGdata d;
    d.A_Line(0, 0, 1, 1);
    d.A_Circle(0, 0, 1);
    d.A_Line(0, 0, 2, 2);
    // The records are stored with valid values and spoilt afterwards through the public fields,
    // which goes round the checks of the commands. The first line and the only circle are hit; the
    // second line stays whole.
    d.EntLine[0].x2 = std::numeric_limits<double>::quiet_NaN();
    d.EntCirc[0].cr = std::numeric_limits<double>::infinity();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // The queue may hold other entries beside the entities, so it is searched for what must and
    // must not be there instead of being compared as a whole.
    for (const std::u16string& entry : queued(d)) {
        EXPECT_EQ(entry.find(u"nan"), std::u16string::npos) << testutil::toUtf8(entry);
        // The only circle has an infinite radius, so any entry starting with ci would be that one.
        EXPECT_FALSE(entry.starts_with(u"ci")) << testutil::toUtf8(entry);
    }
    const Entries entries = queued(d);
    // Shows that a refused record is skipped and does not end the walk: the second line comes
    // after both spoilt records and still has to go out.
    EXPECT_NE(std::find(entries.begin(), entries.end(), u"0 0 2 2"), entries.end());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), u"0 0 1 1"), 0);
}
