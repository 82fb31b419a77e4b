// tovrek-cli answer and the calls it carries out: every kind of call gives byte for byte the
// answer of the same calls made in C++; the examples written as calls give the examples'
// answers; an invalid document writes nothing.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "calls.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

// Checks a JSON list of calls from two sides. In process, one TJGdata gets the calls through
// runCallsText and a second, read from the same file, gets the C++ calls directly; the two saved
// answers must agree in every byte. The later tests run the command-line program through the
// shell, each in its own TempDir, and judge it by exit status, output and the files it leaves.
// Calls change the object or file they work on, so every comparison starts from a fresh read or a
// fresh copy of the test data. Tables of cases feed the parameterised suites, and caseName gives
// their tests names.
const fs::path kEveryKind = fs::path(TOVREK_TEST_DATA) / "cli" / "every_kind.txt";
// Holds both the input the example tests copy, selection.txt, and the .expected answers they
// compare with.
const fs::path kExamples = fs::path(TOVREK_TEST_DATA) / "examples";
const fs::path kCalls = fs::path(TOVREK_TEST_DATA) / "calls";

// The answer SaveTempFile writes for jg.
std::string answerOf(TJGdata& jg) {
    // The returned string is read before dir is destroyed at the end of the function, so callers
    // get the bytes and never a path into the folder.
    TempDir dir;
    jg.SaveTempFile((dir / "JWC_TEMP.TXT").u16string());
    return testutil::readBytes(dir / "JWC_TEMP.TXT");
}

// Parses the file anew on each call and returns an independent object. The tests rely on this:
// changing one TJGdata leaves the one it is compared with as the file describes it.
TJGdata read(const fs::path& file) {
    TJGdata jg;
    jg.OpenTempFile(file.u16string());
    return jg;
}

// Serves every suite here whose parameter type has a name member. GoogleTest requires these names
// to be unique within a suite and made of letters, digits and underscores, so a new case must not
// use spaces or dashes. The type is spelled out where caseName is passed, because it can't be
// deduced there.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// One list of calls written twice. Only the resulting bytes are compared, so a change to an
// argument in calls needs the same change in direct, in the same position. direct receives an
// object already loaded with every_kind.txt, not an empty one.
struct SameAnswer {
    const char* name;
    const char* calls;                     // the document
    std::function<void(TJGdata&)> direct;  // the same calls in C++
};

// GoogleTest finds this overload through the argument's type and uses it to describe the parameter
// in its output. Without it, a struct with no stream operator is printed as raw bytes.
void PrintTo(const SameAnswer& c, std::ostream* os) {
    *os << c.name;
}

// Adds no state of its own; TEST_P needs a class derived from TestWithParam to know the
// parameter's type.
class CallsGiveTheAnswerOfTheSameCallsInCpp : public testing::TestWithParam<SameAnswer> {};

TEST_P(CallsGiveTheAnswerOfTheSameCallsInCpp, ByteForByte) {
    TJGdata viaJson = read(kEveryKind);
    // The JSON route runs on its own object, so nothing it queues or stores can leak into the
    // direct route below.
    const tovrek::cli::CallsResult result = tovrek::cli::runCallsText(GetParam().calls, viaJson);
    // An assertion and not an expectation: once a call has been refused, comparing the answers
    // would only bury the error text shown here.
    ASSERT_TRUE(result.ok) << result.error;
    TJGdata direct = read(kEveryKind);
    GetParam().direct(direct);
    const std::string expected = answerOf(direct);
    ASSERT_NE(expected, "hq\r\n") << "the case must queue something";
    EXPECT_EQ(answerOf(viaJson), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfCall, CallsGiveTheAnswerOfTheSameCallsInCpp,
    testing::Values(
        SameAnswer{"AttributesOnlyWhenTheyChange",
                   R"([{"call": "S_Init"}, {"call": "S_LGrp", "args": [3]},
                       {"call": "S_Lay", "args": [10]}, {"call": "S_Col", "args": [5, 0]},
                       {"call": "S_Col", "args": [5, 0]}, {"call": "S_Ltp", "args": [2, 1]},
                       {"call": "S_Wid", "args": [3]}, {"call": "S_Line", "args": [0, 0, 100, 50]},
                       {"call": "S_Col", "args": [2.0, 1]}, {"call": "S_Circle", "args": [5, 5, 2.5]}])",
                   [](TJGdata& jg) {
                       jg.S_Init();
                       jg.S_LGrp(3);
                       jg.S_Lay(10);
                       jg.S_Col(5, 0);
                       // The same colour is set twice running in both routes, so a repeat has to
                       // be handled alike whether it comes from JSON or from C++.
                       jg.S_Col(5, 0);
                       jg.S_Ltp(2, 1);
                       jg.S_Wid(3);
                       jg.S_Line(0, 0, 100, 50);
                       // The document writes this column as 2.0. A number with a zero fraction
                       // counts as an integer argument, while 1.5 in the same place is refused by
                       // the FractionForAnInteger case.
                       jg.S_Col(2, 1);
                       jg.S_Circle(5, 5, 2.5);
                   }},
        SameAnswer{"TextsFontsAndComments",
                   R"([{"call": "S_Init"}, {"call": "S_Comment", "args": ["移動 5"]},
                       {"call": "S_Mjs", "args": [3, 0, 0, 0, -1, 0]},
                       {"call": "S_Font", "args": ["ＭＳ 明朝"]}, {"call": "S_Mbs", "args": [2]},
                       {"call": "S_Text", "args": [0, 10, 20, 1, 0, "壁"]},
                       {"call": "S_Text", "args": [9, 10, 30, 0, 1, "He said \"hi\""]},
                       {"call": "S_Dim", "args": [0, 0, 100, 0, 50, 5, 1, 0, "100"]}])",
                   [](TJGdata& jg) {
                       jg.S_Init();
                       // Here the text is a UTF-16 literal, while the document holds it as JSON
                       // text in a narrow string. Equal answers therefore also show that the JSON
                       // route converts characters beyond ASCII correctly.
                       jg.S_Comment(u"移動 5");
                       jg.S_Mjs(3, 0, 0, 0, -1, 0);
                       jg.S_Font(u"ＭＳ 明朝");
                       jg.S_Mbs(2);
                       jg.S_Text(0, 10, 20, 1, 0, u"壁");
                       // In the document the backslashes stand inside a raw string, so they reach
                       // the JSON parser, which turns each pair into a plain quote. Here the C++
                       // compiler removes them. Both routes end up passing He said "hi".
                       jg.S_Text(9, 10, 30, 0, 1, u"He said \"hi\"");
                       jg.S_Dim(0, 0, 100, 0, 50, 5, 1, 0, u"100");
                   }},
        SameAnswer{"TheThreeAttrFormsByArgumentTypes",
                   R"([{"call": "S_Attr", "args": [5]},
                       {"call": "S_Attr", "args": [true, false, true, false, true]},
                       {"call": "S_Attr", "args": [0, 1, 0, 1, 0]}])",
                   [](TJGdata& jg) {
                       // S_Attr is overloaded, and C++ picks the form from the argument types: one
                       // integer, five bools or five integers. The JSON route has to make the same
                       // choice from the JSON types, so 0 and 1 must not be taken for false and
                       // true. A mixture of the two is refused, see MixedAttrForms.
                       jg.S_Attr(5);
                       jg.S_Attr(true, false, true, false, true);
                       jg.S_Attr(0, 1, 0, 1, 0);
                   }},
        SameAnswer{"PointsMarkersArcsAndSolids",
                   R"([{"call": "S_Init"}, {"call": "S_PCol", "args": [3, 0]},
                       {"call": "S_Ten", "args": [1, 2]},
                       {"call": "S_Mark", "args": [1, 2, 1.5, 30, 4]},
                       {"call": "S_Arc", "args": [0, 0, 10, 0, 90, 1, 0]},
                       {"call": "S_SColRGB", "args": [255, 128, 0]},
                       {"call": "S_Solid2", "args": [0, 0, 10, 0]},
                       {"call": "S_Solid3", "args": [0, 0, 10, 0, 5, 5]},
                       {"call": "S_SCol", "args": [65280]},
                       {"call": "S_Solid4", "args": [0, 0, 10, 0, 10, 10, 0, 10]},
                       {"call": "S_SolidC", "args": [0, 0, 5, 1, 0, 0, 0, 0]},
                       {"call": "S_SolidD", "args": [0, 0, 5, 1, 0, 0, 90, 0]},
                       {"call": "S_SolidO", "args": [0, 0, 5, 1, 0, 0, 0, 2]},
                       {"call": "S_SolidG", "args": [0, 0, 5, 1, 0, 0, 180, 2]}])",
                   [](TJGdata& jg) {
                       jg.S_Init();
                       jg.S_PCol(3, 0);
                       jg.S_Ten(1, 2);
                       jg.S_Mark(1, 2, 1.5, 30, 4);
                       jg.S_Arc(0, 0, 10, 0, 90, 1, 0);
                       jg.S_SColRGB(255, 128, 0);
                       jg.S_Solid2(0, 0, 10, 0);
                       jg.S_Solid3(0, 0, 10, 0, 5, 5);
                       jg.S_SCol(65280);
                       jg.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
                       jg.S_SolidC(0, 0, 5, 1, 0, 0, 0, 0);
                       jg.S_SolidD(0, 0, 5, 1, 0, 0, 90, 0);
                       jg.S_SolidO(0, 0, 5, 1, 0, 0, 0, 2);
                       jg.S_SolidG(0, 0, 5, 1, 0, 0, 180, 2);
                   }},
        SameAnswer{"PolylinesAndTheBufferCalls",
                   R"([{"call": "S_PLineSet", "args": [9, 9, 8, 8]}, {"call": "S_PLineReset"},
                       {"call": "S_PLineSet", "args": [0, 0, 10, 0]},
                       {"call": "S_PLineSet", "args": [10, 0, 10, 10]}, {"call": "S_PLine"},
                       {"call": "S_PLineStart"}, {"call": "S_Line", "args": [0, 0, 1, 1]},
                       {"call": "S_PLineEnd"}, {"call": "SendMem", "args": ["h#raw"]},
                       {"call": "S_Area"}])",
                   [](TJGdata& jg) {
                       jg.S_PLineSet(9, 9, 8, 8);
                       // The reset stands between one S_PLineSet and the two that precede S_PLine.
                       // If just one route carried it out, the points 9,9 and 8,8 could tell the
                       // answers apart.
                       jg.S_PLineReset();
                       jg.S_PLineSet(0, 0, 10, 0);
                       jg.S_PLineSet(10, 0, 10, 10);
                       jg.S_PLine();
                       jg.S_PLineStart();
                       jg.S_Line(0, 0, 1, 1);
                       jg.S_PLineEnd();
                       jg.SendMem(u"h#raw");
                       jg.S_Area();
                   }},
        SameAnswer{"StopForgetsWhatWasQueued",
                   R"([{"call": "S_Line", "args": [0, 0, 1, 1]}, {"call": "StopJwwGaibu"},
                       {"call": "S_Line", "args": [0, 0, 2, 2]}])",
                   [](TJGdata& jg) {
                       jg.S_Line(0, 0, 1, 1);
                       // The test proves only that both routes agree about the first line; no
                       // expected text here spells out that it is gone.
                       jg.StopJwwGaibu();
                       jg.S_Line(0, 0, 2, 2);
                   }},
        SameAnswer{"AppendersThenReemission",
                   R"([{"call": "A_LGrp", "args": [2]}, {"call": "A_Lay", "args": [4]},
                       {"call": "A_Col", "args": [3, 0]}, {"call": "A_Ltp", "args": [2, 0]},
                       {"call": "A_Wid", "args": [1]}, {"call": "A_Attr", "args": [2]},
                       {"call": "A_Line", "args": [0, 0, 100, 0]},
                       {"call": "A_Circle", "args": [0, 0, 5]},
                       {"call": "A_Arc", "args": [0, 0, 5, 0, 90, 0, 0]},
                       {"call": "A_Mjs", "args": [2, 0, 0, 0, 5, 0]},
                       {"call": "A_Font", "args": ["ゴシック"]}, {"call": "A_Mbs", "args": [1]},
                       {"call": "A_Text", "args": [1, 5, 5, 0, 1, "縦"]},
                       {"call": "A_Dim", "args": [0, 0, 10, 0, 5, 1, 1, 0, "10"]},
                       {"call": "A_PCol", "args": [4, 0]}, {"call": "A_Ten", "args": [3, 3]},
                       {"call": "A_Mark", "args": [3, 3, 1, 0, 2]},
                       {"call": "A_SColRGB", "args": [1, 2, 3]},
                       {"call": "A_Solid2", "args": [0, 0, 1, 0]},
                       {"call": "A_Solid3", "args": [0, 0, 1, 0, 0, 1]},
                       {"call": "A_SCol", "args": [255]},
                       {"call": "A_Solid4", "args": [0, 0, 1, 0, 1, 1, 0, 1]},
                       {"call": "A_SolidC", "args": [0, 0, 1, 1, 0, 0, 0, 0]},
                       {"call": "A_SolidD", "args": [0, 0, 1, 1, 0, 0, 90, 0]},
                       {"call": "A_SolidO", "args": [0, 0, 2, 1, 0, 0, 0, 1]},
                       {"call": "A_SolidG", "args": [0, 0, 2, 1, 0, 0, 90, 1]},
                       {"call": "S_Init"},
                       {"call": "S_EntAllp", "args": [-1, -1, -1, -1, -1, -1, -1, -1]},
                       {"call": "S_EntAll", "args": [1, 2, 3, 4, 5, 6, 7, 8]}])",
                   [](TJGdata& jg) {
                       // The A_ calls are followed by a re-emission of the stored entities at the
                       // end of the case, which is how a wrong argument to one of them comes to
                       // show in the compared bytes.
                       jg.A_LGrp(2);
                       jg.A_Lay(4);
                       jg.A_Col(3, 0);
                       jg.A_Ltp(2, 0);
                       jg.A_Wid(1);
                       jg.A_Attr(2);
                       jg.A_Line(0, 0, 100, 0);
                       jg.A_Circle(0, 0, 5);
                       jg.A_Arc(0, 0, 5, 0, 90, 0, 0);
                       jg.A_Mjs(2, 0, 0, 0, 5, 0);
                       jg.A_Font(u"ゴシック");
                       jg.A_Mbs(1);
                       jg.A_Text(1, 5, 5, 0, 1, u"縦");
                       jg.A_Dim(0, 0, 10, 0, 5, 1, 1, 0, u"10");
                       jg.A_PCol(4, 0);
                       jg.A_Ten(3, 3);
                       jg.A_Mark(3, 3, 1, 0, 2);
                       jg.A_SColRGB(1, 2, 3);
                       jg.A_Solid2(0, 0, 1, 0);
                       jg.A_Solid3(0, 0, 1, 0, 0, 1);
                       jg.A_SCol(255);
                       jg.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
                       jg.A_SolidC(0, 0, 1, 1, 0, 0, 0, 0);
                       jg.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0);
                       jg.A_SolidO(0, 0, 2, 1, 0, 0, 0, 1);
                       jg.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1);
                       jg.S_Init();
                       jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
                       // Eight different values, so that two arguments passed on in the wrong
                       // order can show. The eight equal ones in the call above could not reveal
                       // that.
                       jg.S_EntAll(1, 2, 3, 4, 5, 6, 7, 8);
                   }},
        SameAnswer{"SetChangesStoredRecordsNestedFieldsToo",
                   R"([{"set": "EntLine", "index": 0, "fields": {"x1": 10, "att": {"Col": 2}}},
                       {"set": "EntText", "index": 0, "fields": {"st": "新しい", "mh": 7.5}},
                       {"set": "EntDim", "index": 0,
                        "fields": {"lin": {"y1": -25}, "txt": {"st": "105"}}},
                       {"set": "EntSldC", "index": 0, "fields": {"cr": 22, "Color": 255}},
                       {"set": "circle", "index": 0, "fields": {"cy": 5}},
                       {"call": "S_Init"},
                       {"call": "S_EntAllp", "args": [-1, -1, -1, -1, -1, -1, -1, -1]}])",
                   [](TJGdata& jg) {
                       // A set in the document corresponds to plain assignments to the stored
                       // record. Only the fields it lists change, and a nested object such as att
                       // reaches into the nested struct, leaving its other members alone. Index 0
                       // must exist in every_kind.txt for each table used here.
                       jg.EntLine[0].x1 = 10;
                       jg.EntLine[0].att.Col = 2;
                       jg.EntText[0].st = u"新しい";
                       jg.EntText[0].mh = 7.5;
                       jg.EntDim[0].lin.y1 = -25;
                       jg.EntDim[0].txt.st = u"105";
                       jg.EntSldC[0].cr = 22;
                       jg.EntSldC[0].Color = 255;
                       // The document calls this table "circle", not EntCirc, so the case also
                       // covers a second name for a table.
                       jg.EntCirc[0].cy = 5;
                       // The assignments above alter stored records. Re-emitting the entities
                       // afterwards is what carries the new values into the answer, so these two
                       // calls have to come last.
                       jg.S_Init();
                       jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
                   }}),
    caseName<SameAnswer>);

// A move shifts positions only: radii, angles, sizes and text directions stay.
TEST(Calls, MoveShiftsEveryPositionAndNothingElse) {
    TJGdata moved = read(kEveryKind);
    // Without this assertion a refused move would surface as a long row of wrong coordinates
    // below.
    ASSERT_TRUE(tovrek::cli::runCallsText(R"([{"move": [100, -50]}])", moved).ok);
    // Read again from the file, not copied from moved, which has been shifted by now. Every
    // expected value below is a coordinate of this object plus 100 in x or minus 50 in y, compared
    // exactly and without a tolerance.
    const TJGdata before = read(kEveryKind);
    EXPECT_EQ(moved.EntLine[0].x1, before.EntLine[0].x1 + 100);
    EXPECT_EQ(moved.EntLine[0].y2, before.EntLine[0].y2 - 50);
    EXPECT_EQ(moved.EntArc[0].cx, before.EntArc[0].cx + 100);
    // Only the centre of an arc is a position. A radius shifted along with it would change the
    // arc's size.
    EXPECT_EQ(moved.EntArc[0].cr, before.EntArc[0].cr);
    EXPECT_EQ(moved.EntText[0].y1, before.EntText[0].y1 - 50);
    // In a text record x2 belongs to the direction, so it stays, although x2 in a line record is
    // an end point and moves.
    EXPECT_EQ(moved.EntText[0].x2, before.EntText[0].x2);
    // A dimension holds a line and a text, and both have to move, or the figure would part from
    // its line.
    EXPECT_EQ(moved.EntDim[0].lin.x2, before.EntDim[0].lin.x2 + 100);
    EXPECT_EQ(moved.EntDim[0].txt.x1, before.EntDim[0].txt.x1 + 100);
    EXPECT_EQ(moved.EntBlk[0].py, before.EntBlk[0].py - 50);
    EXPECT_EQ(moved.EntSld4[0].y4, before.EntSld4[0].y4 - 50);
    EXPECT_EQ(moved.EntSldG[0].cx, before.EntSldG[0].cx + 100);
    EXPECT_EQ(moved.EntSldG[0].ri, before.EntSldG[0].ri);
}

// The schema beside the format's description is the one the calls are checked with.
TEST(Calls, TheSchemaFileIsTheSchemaOfTheCalls) {
    const fs::path file = fs::path(TOVREK_SOURCE_DIR) / "docs" / "calls-format.schema.json";
    // The comparison is by bytes, so the two-space indent and the final line break are part of
    // what the file in docs must contain.
    const std::string expected = tovrek::cli::callsSchema().dump(2) + "\n";
    if (testutil::readBytes(file) != expected) {
        // On a mismatch the current schema is written to the folder the test runs in, and the
        // source tree stays as it is. Copying that file over the one in docs brings it up to date.
        const fs::path fresh = fs::current_path() / "calls-format.schema.json";
        testutil::writeBytes(fresh, expected);
        ADD_FAILURE() << file << " is out of date; the current schema is in " << fresh;
    }
}

// ---- The program ------------------------------------------------------------------------

int runShell(const std::string& command) {
    // std::system returns a wait status, not an exit code. An exit with code 2 comes back as 2; a
    // shell ended by a signal, or one that could not be started, gives -1, which no test expects.
    // For a pipeline the status is that of its last command.
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Makes one shell word of any text without zero bytes. Nothing is special to the shell between
// single quotes, so spaces, dollar signs and backslashes pass unchanged.
std::string quoted(const std::string& s) {
    std::string q = "'";
    // A single quote can't stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Already quoted, so it goes into a command as it is. Quoting it a second time would make the
// quotes part of the program's name.
const std::string kCli = quoted(TOVREK_CLI);

struct ExampleAsCalls {
    const char* name;
    const char* calls;     // under tests/data/calls
    const char* expected;  // under tests/data/examples: the C++ example's answer
};

class ExamplesAsCalls : public testing::TestWithParam<ExampleAsCalls> {};

// The example transformations written as calls answer exactly as the programs do; the
// answer goes into the exchange file itself, as a transformation's does.
TEST_P(ExamplesAsCalls, AnswerAsTheExampleProgramDoes) {
    TempDir dir;
    // The program replaces this file with its answer, so it gets a copy and selection.txt stays
    // usable for the other tests.
    fs::copy_file(kExamples / "selection.txt", dir / "JWC_TEMP.TXT");
    const std::string command = kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
                                quoted((kCalls / GetParam().calls).string());
    // Stops here on failure, because the file might then still hold the selection and the
    // comparison would report a misleading difference.
    ASSERT_EQ(runShell(command), 0);
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"),
              testutil::readBytes(kExamples / GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Programs, ExamplesAsCalls,
                         testing::Values(ExampleAsCalls{"MoveSelection", "move_selection.json",
                                                        "move_selection.expected"},
                                         ExampleAsCalls{"PutOnLayer", "put_on_layer.json",
                                                        "put_on_layer.expected"},
                                         ExampleAsCalls{"FrameSelection", "frame_selection.json",
                                                        "frame_selection.expected"}),
                         caseName<ExampleAsCalls>);

// The whole transformation as a pipeline: dump, a jq program, answer from standard input.
TEST(AnswerProgram, ThePipelineExampleFramesTheSelection) {
    // command -v is the shell's own lookup and fails when jq is not on the path. The test is then
    // skipped, since a missing tool says nothing about the program.
    if (runShell("command -v jq >/dev/null") != 0) GTEST_SKIP() << "jq is not installed";
    TempDir dir;
    fs::copy_file(kExamples / "selection.txt", dir / "JWC_TEMP.TXT");
    // The script is told only the number 10 and no file name, so the cd is what leads it to the
    // copied JWC_TEMP.TXT. TOVREK_CLI is set for this one sh process and tells it which program to
    // run; the shell strips the quotes kCli brings along.
    const std::string command =
        "cd " + quoted(dir.path().string()) + " && TOVREK_CLI=" + kCli + " sh " +
        quoted(TOVREK_SOURCE_DIR "/examples/json/frame_selection.sh") + " 10";
    ASSERT_EQ(runShell(command), 0);
    // The same expected file as in the FrameSelection case above, so the jq pipeline and the calls
    // written out by hand are held to one answer.
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"),
              testutil::readBytes(kExamples / "frame_selection.expected"));
}

TEST(AnswerProgram, WritesIntoOutAndLeavesTheInputAlone) {
    TempDir dir;
    const std::string input = testutil::readBytes(kEveryKind);
    testutil::writeBytes(dir / "in.txt", input);
    // The dash after the input file makes the program read the calls from standard input, and -o
    // sends the answer elsewhere. The JSON has no single quote in it, so it can stand between
    // single quotes for echo.
    const std::string command = "echo '[{\"call\": \"S_Line\", \"args\": [0, 0, 1, 1]}]' | " +
                                kCli + " answer " + quoted((dir / "in.txt").string()) + " - -o " +
                                quoted((dir / "out.txt").string());
    ASSERT_EQ(runShell(command), 0);
    EXPECT_EQ(testutil::readBytes(dir / "in.txt"), input);
    // every_kind.txt carries a UTF-8 mark, so the answer does too.
    EXPECT_EQ(testutil::readBytes(dir / "out.txt"),
              "\xEF\xBB\xBF"
              "0 0 1 1\r\n");
}

// calls is a std::string because some documents are put together at run time. message is looked
// for anywhere in the error output, so the words around it may change without breaking the case.
struct InvalidCalls {
    const char* name;
    std::string calls;
    const char* message;  // a piece of the error message
};

void PrintTo(const InvalidCalls& c, std::ostream* os) {
    *os << c.name;
}

// A value nested depth arrays deep, around inner.
std::string nestedArrays(std::size_t depth, const std::string& inner = "") {
    // With depth 3 and inner "1" this gives [[[1]]]; with an empty inner the innermost array is
    // empty.
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// {"key": {"key": ... {} ...}}, depth objects deep.
std::string nestedObjects(std::size_t depth, const std::string& key) {
    // Built in a loop, so the great depths used below cost this helper no stack. Depth 2 with the
    // key att gives {"att": {"att": {}}}.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"" + key + "\": ";
    return text + "{}" + std::string(depth, '}');
}

// Deep enough to overflow the stack of anything that walks a value recursively.
constexpr std::size_t kDeep = 100000;

class AnswerRefuses : public testing::TestWithParam<InvalidCalls> {};

// Exit 2, the call's index and what is wrong on standard error in a few lines at most
// (however long or deep the value at fault), and the exchange file byte for byte as it was,
// also when valid calls came before the invalid one.
TEST_P(AnswerRefuses, InvalidCallsAndWritesNothing) {
    TempDir dir;
    const std::string input = testutil::readBytes(kEveryKind);
    testutil::writeBytes(dir / "JWC_TEMP.TXT", input);
    // The calls go through a file because several documents run to 100,000 characters and more,
    // too much to hand over reliably on a command line.
    testutil::writeBytes(dir / "calls.json", GetParam().calls);
    const std::string command = kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
                                quoted((dir / "calls.json").string()) + " 2>" +
                                quoted((dir / "err").string());
    // Expectations from here on, so that one run shows the status, the message and the state of
    // the file together.
    EXPECT_EQ(runShell(command), 2);
    const std::string err = testutil::readBytes(dir / "err");
    // Some documents have two faults, and the message settles which is reported. The 1e400 under
    // the unknown key "x" is named as a number out of range, not as a wrong key, and an over-deep
    // "args" is reported for its depth, not for its type. Both checks therefore have to come ahead
    // of the checks on a call's form.
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err.substr(0, 1000);
    // Some cases carry a name of 100,000 characters, so an error that quoted its input in full
    // would break this bound. The failure text is cut to 1000 bytes for the same reason.
    EXPECT_LT(err.size(), 500u) << err.substr(0, 1000);
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"), input);
}

// The limits the number cases play on: a double ends near 1.8e308. In MoveBeyondADouble the first
// move brings EntLine[0] to about 1e308, which fits, and the second would make 2e308, hence
// calls[1]. In MoveDownBeyondADouble the set is accepted and the move would give -3.4e308.
// DeepButWithinTheLimitIsShownShort nests 60 arrays inside "args" inside the call, 62 levels, so
// it passes the limit of 64 and fails on the argument's type instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerRefuses,
    testing::Values(
        InvalidCalls{"NotJson", R"([{"call": "S_Init"},)", "the calls are not JSON"},
        InvalidCalls{"NotAnArray", R"({"call": "S_Init"})", "must be an array of calls"},
        InvalidCalls{"UnknownOperation", R"([{"call": "S_Init"}, {"call": "S_Lien"}])",
                     "calls[1]: unknown operation \"S_Lien\" (did you mean S_Line?)"},
        InvalidCalls{"FileOperationsAreNotCalls", R"([{"call": "SaveTempFile", "args": ["x"]}])",
                     "unknown operation"},
        InvalidCalls{"TooFewArguments", R"([{"call": "S_Col", "args": [1]}])",
                     "S_Col takes 2 arguments (col, mode), got 1"},
        InvalidCalls{"WrongArgumentType", R"([{"call": "S_Text", "args": [0, 1, 2, 3, 4, 5]}])",
                     "argument 6 (m) of S_Text must be a string, got 5"},
        InvalidCalls{"FractionForAnInteger", R"([{"call": "S_Col", "args": [1.5, 0]}])",
                     "argument 1 (col) of S_Col must be an integer, got 1.5"},
        InvalidCalls{"MixedAttrForms", R"([{"call": "S_Attr", "args": [1, true, 0, 0, 0]}])",
                     "all integers or all true/false"},
        InvalidCalls{"ArgsNotAnArray", R"([{"call": "S_Lay", "args": 3}])",
                     "\"args\" must be an array"},
        InvalidCalls{"MistypedKey", R"([{"call": "S_Lay", "arg": [3]}])", "not \"arg\""},
        InvalidCalls{"NoKindOfCall", R"([{"args": [3]}])", "needs \"call\", \"set\" or \"move\""},
        InvalidCalls{"UnknownTable", R"([{"set": "EntLines", "index": 0, "fields": {}}])",
                     "no entity table \"EntLines\""},
        InvalidCalls{"IndexOutsideTheTable",
                     R"([{"set": "EntLine", "index": 99, "fields": {"x1": 1}}])",
                     "calls[0]: \"index\" must be an integer from 0 to"},
        InvalidCalls{"UnknownField", R"([{"set": "EntCirc", "index": 0, "fields": {"x1": 1}}])",
                     "EntCirc has no field \"x1\""},
        InvalidCalls{"WrongFieldType",
                     R"([{"set": "EntLine", "index": 0, "fields": {"att": {"Col": "red"}}}])",
                     "EntLine.att.Col must be an integer, got \"red\""},
        InvalidCalls{"MoveNeedsTwoNumbers", R"([{"move": [1, "2"]}])", "dy must be a number"},
        // Numbers beyond a double, wherever they stand.
        InvalidCalls{"NumberBeyondADoubleUnderAKeyItIgnores", R"([{"call": "S_Init", "x": 1e400}])",
                     "calls[0]: the number 1e400 is beyond the range of a double"},
        InvalidCalls{"NegativeNumberBeyondADoubleInArguments",
                     R"([{"call": "S_Init"}, {"call": "S_Line", "args": [0, 0, -1e400, 1]}])",
                     "calls[1]: the number -1e400 is beyond"},
        InvalidCalls{
            "IntegerOf400DigitsInFields",
            R"([{"set": "EntLine", "index": 0, "fields": {"x1": )" + std::string(400, '9') + "}}]",
            "calls[0]: the number 999"},
        InvalidCalls{"NumberBeyondADoubleAsACall", "[[], " + std::string(400, '9') + "]",
                     "calls[1]: the number 999"},
        // Nesting deep enough to overflow the stack, in each place a value may stand.
        InvalidCalls{"DeepCall", "[" + nestedArrays(kDeep) + "]",
                     "calls[0]: arrays and objects nest deeper than 64 levels"},
        InvalidCalls{
            "DeepArgument",
            R"([{"call": "S_Init"}, {"call": "S_Lay", "args": )" + nestedArrays(kDeep) + "}]",
            "calls[1]: arrays and objects nest deeper than 64 levels"},
        InvalidCalls{
            "DeepSetFields",
            R"([{"set": "EntLine", "index": 0, "fields": )" + nestedObjects(kDeep, "att") + "}]",
            "calls[0]: arrays and objects nest deeper"},
        InvalidCalls{"DeepMove", R"([{"move": [)" + nestedArrays(kDeep, "1") + ", 0]}]",
                     "calls[0]: arrays and objects nest deeper"},
        InvalidCalls{"DeepButWithinTheLimitIsShownShort",
                     R"([{"call": "S_Lay", "args": [)" + nestedArrays(60, "1") + "]}]",
                     "argument 1 (lay) of S_Lay must be an integer, got [[[[[[[["},
        // Long names are quoted short and escaped, with no line break of their own.
        InvalidCalls{"LongOperationName",
                     R"([{"call": "S_Lien\n)" + std::string(100000, 'x') + R"("}])",
                     "calls[0]: unknown operation \"S_Lien\\nxxx"},
        InvalidCalls{"LongKey", R"([{"call": "S_Init", ")" + std::string(100000, 'k') + R"(": 1}])",
                     "not \"kkkk"},
        // A move whose sum goes beyond a double changes nothing and stops the run.
        InvalidCalls{"MoveBeyondADouble", R"([{"move": [1e308, 0]}, {"move": [1e308, 0]}])",
                     "calls[1]: moving by [1e+308,0] takes a position of EntLine[0] beyond the "
                     "range of a double"},
        InvalidCalls{"MoveDownBeyondADouble",
                     R"([{"set": "EntCirc", "index": 0, "fields": {"cy": -1.7e308}},
                         {"move": [0, -1.7e308]}])",
                     "calls[1]: moving by [0,-1.7e+308] takes a position of EntCirc[0]"}),
    caseName<InvalidCalls>);

// Running out of memory midway through the calls is a failure (exit 1) with a message, not
// an abort, and nothing is written: each re-emission repeats every stored entity, so a few
// hundred thousand of them outgrow a limit on the program's memory.
TEST(AnswerProgram, RunningOutOfMemoryWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    TempDir dir;
    const std::string input = testutil::readBytes(kEveryKind);
    testutil::writeBytes(dir / "JWC_TEMP.TXT", input);
    std::string calls = "[";
    // Each piece is 63 bytes, so the document comes to about 12.6 million bytes. That is small
    // beside the memory limit; it is the repeated entities that use the memory up.
    for (int i = 0; i < 200000; ++i)
        calls += R"({"call": "S_EntAll", "args": [-1, -1, -1, -1, -1, -1, -1, -1]},)";
    // Every piece ends in a comma, and the last one is overwritten with the closing bracket, which
    // makes the list valid JSON. This needs at least one round of the loop; with none it would
    // overwrite the opening bracket.
    calls.back() = ']';
    testutil::writeBytes(dir / "calls.json", calls);
    // ulimit -v counts in units of 1024 bytes, so the limit is about 390 MiB of address space. It
    // is set in the shell that std::system starts and passes on to the program, leaving the test
    // process unlimited. With && the program does not run at all if the limit can't be set.
    const std::string command =
        "ulimit -v 400000 && " + kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
        quoted((dir / "calls.json").string()) + " 2>" + quoted((dir / "err").string());
    EXPECT_EQ(runShell(command), 2);
    EXPECT_NE(testutil::readBytes(dir / "err").find("out of memory"), std::string::npos)
        << testutil::readBytes(dir / "err");
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"), input);
    // The three entries are JWC_TEMP.TXT, calls.json and err. A partly written answer left under
    // another name would make a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
#endif
}

TEST(AnswerProgram, DashAsOutWritesTheAnswersBytesToStandardOutput) {
    TempDir dir;
    const std::string input = testutil::readBytes(kEveryKind);
    testutil::writeBytes(dir / "JWC_TEMP.TXT", input);
    testutil::writeBytes(dir / "calls.json", R"([{"call": "S_Line", "args": [0, 0, 1, 1]}])");
    // Standard output is redirected into a file, so that the mark and the line ends can be
    // compared as bytes.
    const std::string command = kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
                                quoted((dir / "calls.json").string()) + " -o - >" +
                                quoted((dir / "out").string());
    ASSERT_EQ(runShell(command), 0);
    // Equality with the whole output means that the program may print nothing besides the answer
    // on this stream.
    EXPECT_EQ(testutil::readBytes(dir / "out"),
              "\xEF\xBB\xBF"
              "0 0 1 1\r\n");
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"), input);
}

TEST(AnswerProgram, AnAnswerThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", testutil::readBytes(kEveryKind));
    // An empty list is a valid document, so the calls can't be what fails and only the writing is
    // left.
    testutil::writeBytes(dir / "calls.json", "[]");
    // no-folder is never created, so the output file can't be opened, whichever user runs the
    // test.
    const std::string command = kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
                                quoted((dir / "calls.json").string()) + " -o " +
                                quoted((dir / "no-folder" / "out.txt").string()) + " 2>" +
                                quoted((dir / "err").string());
    EXPECT_EQ(runShell(command), 2);
    EXPECT_NE(testutil::readBytes(dir / "err").find("cannot write"), std::string::npos);
}

TEST(AnswerProgram, AMissingCallsFileIsAMissingInput) {
    TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", testutil::readBytes(kEveryKind));
    // The exchange file exists and none.json is never written, so the calls are the only input
    // missing. The error text is thrown away because just the exit status is checked.
    const std::string command = kCli + " answer " + quoted((dir / "JWC_TEMP.TXT").string()) + " " +
                                quoted((dir / "none.json").string()) + " 2>/dev/null";
    EXPECT_EQ(runShell(command), 2);
}

}  // namespace
