// tovrek-cli run as a user runs it: summary, dump, reemit, preview, help and the errors.

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo
#include <sys/wait.h>
#include <unistd.h>  // geteuid

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "summary.h"
#include "test_util.h"
#include "tovrek_version.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

// Starts the built tovrek-cli through the shell and checks its exit status, its output streams and
// the files it writes. runCli quotes the arguments, captures both streams and hands back a
// CliResult. The tests hold that against the library called in process, against files stored in
// the source tree, or against another run of the program. Inputs are stored drawings and small
// files that a test writes into its own TempDir. The paths of the program and the tree are
// compile-time macros, so the working directory does not matter.
const fs::path kData = fs::path(TOVREK_TEST_DATA) / "cli";
// This fixture starts with a UTF-8 byte-order mark while kSample has none and is read in the ANSI
// code page, so a test that loops over the two covers both ways of decoding. Several tests rely on
// the exact order and number of its entities; adding one means updating those lists and
// every_kind.json.
const fs::path kEveryKind = kData / "every_kind.txt";
const fs::path kSample = fs::path(TOVREK_SOURCE_DIR) / "examples" / "JWC_TEMP.TXT";

// status stays -1 when the shell did not exit normally, which no test expects. out stays empty
// when runCli was told to send standard output elsewhere, so an empty out then says nothing about
// the program.
struct CliResult {
    int status = -1;
    std::string out, err;
};

// Makes one shell word of any argument. Inside single quotes the shell leaves spaces, $ and
// backslashes alone, so only the single quote itself needs care: the word is closed, an escaped
// quote added and the word opened again. it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    q += '\'';
    return q;
}

// Runs tovrek-cli with the arguments; stdout goes to stdoutPath when one is given, and
// stdin comes from stdinPath when one is given.
CliResult runCli(const std::vector<std::string>& args, const std::string& stdoutPath = {},
                 const std::string& stdinPath = {}) {
    // One folder serves all calls in this process, and each call overwrites the same stdout and
    // stderr files. That works because both are read into the result before returning; two calls
    // at the same time would mix their output.
    static TempDir dir;
    const fs::path out = stdoutPath.empty() ? dir / "stdout" : fs::path(stdoutPath);
    // The finished command has the form 'program' 'dump' 'file' >'dir/stdout' 2>'dir/stderr'. Only
    // the redirection signs and the spaces between words stay unquoted, so nothing in an argument
    // can act as shell syntax.
    std::string command = quoted(TOVREK_CLI);
    for (const auto& a : args) {
        command += ' ';
        command += quoted(a);
    }
    // Without this redirection the program inherits the standard input of the test run itself, so
    // a case that passes "-" has to give a stdinPath or it may wait for input.
    if (!stdinPath.empty()) command += " <" + quoted(stdinPath);
    command += " >";
    command += quoted(out.string());
    command += " 2>";
    command += quoted((dir / "stderr").string());
    const int rc = std::system(command.c_str());
    CliResult r;
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A program
    // killed by a signal shows up as -1 or as the shell's 128 plus the signal number; neither can
    // be taken for the 0, 1 or 2 the tests expect.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // A path given by the caller is not read back: it may be a device such as /dev/full, which
    // delivers zero bytes without end.
    if (stdoutPath.empty()) r.out = testutil::readBytes(out);
    r.err = testutil::readBytes(dir / "stderr");
    return r;
}

// Reads a drawing through the library in this process, not through the program. Tests use it to
// work out what the program should print, or to look into an answer file without going through
// dump.
TJGdata read(const fs::path& file) {
    TJGdata jg;
    jg.OpenTempFile(file.u16string());
    return jg;
}

// ordered_json keeps the keys in the order they were written, which the test of the section order
// depends on. The status check is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value; if the run failed and left no JSON, parse throws and the test fails there.
nlohmann::ordered_json dumpOf(const fs::path& file) {
    const CliResult r = runCli({"dump", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::ordered_json::parse(r.out);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The pieces used here cannot overlap themselves, so for them it is the plain
// number of occurrences.
std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace

// Builds the expected text from the library's own summary: the memo lines, a blank line, then the
// grid rows with tabs between the cells. The program has to print exactly that in UTF-8, whatever
// the encoding of the input.
TEST(CliSummary, PrintsTheWindowsTextsByteForByte) {
    for (const fs::path& file : {kEveryKind, kSample}) {
        SCOPED_TRACE(file.string());
        TJGdata jg = read(file);
        const tovrek::Summary s = tovrek::makeSummary(jg, UserDecimalSeparator());
        std::u16string expected;
        for (const auto& line : s.memoLines) expected += line + u"\n";
        expected += u"\n";
        for (const auto& row : s.gridRows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                // The tab goes before each cell but the first, so a row has no trailing tab; one
                // would already break the byte comparison.
                if (c) expected += u'\t';
                expected += row[c];
            }
            expected += u"\n";
        }
        const CliResult r = runCli({"summary", file.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, testutil::toUtf8(expected));
        // 339 memo lines, the blank line and 100 grid rows make 440 line ends. The comparison
        // above would still hold if the library lost a row, since both sides would lose it; the
        // fixed number catches that.
        EXPECT_EQ(countOf(r.out, "\n"), 339u + 1 + 100);
        EXPECT_EQ(countOf(r.out, "\r"), 0u);
    }
}

// The comparison is of bytes, so key order, indentation and the way numbers are written are fixed
// along with the values. A deliberate change of the dump format needs every_kind.json written
// anew.
TEST(CliDump, FixtureMatchesTheExpectedJson) {
    const CliResult r = runCli({"dump", kEveryKind.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, testutil::readBytes(kData / "every_kind.json"));
}

// docs/dump-format.md shows this dump of the sample; it must be what the program writes
// today, and --compact the same document on one line.
TEST(CliDump, TheDocumentedDumpOfTheSampleIsCurrent) {
    const CliResult r = runCli({"dump", kSample.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // EXPECT_TRUE on a comparison, not EXPECT_EQ, so that a mismatch prints the command to run and
    // not two whole documents.
    EXPECT_TRUE(r.out ==
                testutil::readBytes(fs::path(TOVREK_SOURCE_DIR) / "docs" / "sample-dump.json"))
        << "regenerate it: tovrek-cli dump examples/JWC_TEMP.TXT > docs/sample-dump.json";
    const CliResult compact = runCli({"dump", "--compact", kSample.string()});
    // The one line end is the one that closes the output; a line break inside the document would
    // make it two.
    EXPECT_EQ(countOf(compact.out, "\n"), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(compact.out), nlohmann::ordered_json::parse(r.out));
}

TEST(CliDump, HoldsEverySectionAndEveryEntityInOrder) {
    const auto j = dumpOf(kEveryKind);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // The whole list is compared, so a section that is added, dropped or moved fails here, even
    // where the checks of single values below would still pass.
    EXPECT_EQ(keys, (std::vector<std::string>{"formatVersion", "encoding", "header", "textTypes",
                                              "layerGroups", "indicatedPoints", "current", "counts",
                                              "entities"}));
    EXPECT_EQ(j["header"]["MojiCode"], true);
    EXPECT_EQ(j["header"]["ZumenFile"], "C:\\jww\\テスト 図面.jww");
    EXPECT_EQ(j["header"]["RGB"].size(), 356u);
    EXPECT_EQ(j["textTypes"].size(), 10u);
    EXPECT_EQ(j["layerGroups"][1]["name"], "基本 図");
    EXPECT_EQ(j["layerGroups"][1]["layers"][2]["name"], "壁");
    EXPECT_EQ(j["indicatedPoints"]["points"].size(), 2u);
    EXPECT_EQ(j["indicatedPoints"]["points"][1]["sta"], 2);
    EXPECT_EQ(j["current"]["CurFont"], "ＭＳ ゴシック");

    // One name for each entity in file order, 20 in all. The checks further down pick entities by
    // their position in this list, counted from 0: 7 is the first text, 11 the dimension, 12 the
    // block and 13 the linearSolid.
    const std::vector<std::string> kinds{"line",          "line",
                                         "line",          "line",
                                         "circle",        "arc",
                                         "arc",           "text",
                                         "text",          "point",
                                         "marker",        "dimension",
                                         "block",         "linearSolid",
                                         "triangleSolid", "quadrangleSolid",
                                         "circleSolid",   "circumferenceSolid",
                                         "ringSolid1",    "ringSolid2"};
    const auto& entities = j["entities"];
    // Has to stop the test when it fails: the loop below indexes entities up to kinds.size() and
    // would run past the end of a shorter array.
    ASSERT_EQ(entities.size(), kinds.size());
    std::map<std::string, int> seen;  // entities of each kind so far
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(entities[i]["index"], i);
        // index counts through the whole file while tableIndex starts at 0 for each kind. The two
        // arcs at 5 and 6 get 0 and 1, and the text at 7 starts at 0 again. The map creates a
        // missing kind with 0, and the increment comes after the comparison.
        EXPECT_EQ(entities[i]["tableIndex"], seen[kinds[i]]++) << i;
        EXPECT_EQ(entities[i]["kind"], kinds[i]) << i;
    }
    EXPECT_EQ(j["counts"]["EntN"], kinds.size());
    const auto& text = entities[7];
    EXPECT_EQ(text["st"], "図面 <名称> & ﾃｽﾄ");
    EXPECT_EQ(text["keyword"], "ch");
    EXPECT_EQ(text["att"]["Attr"], 5);
    EXPECT_EQ(text["att"]["IPNo"], 1);
    EXPECT_EQ(entities[8]["att"]["IPNo"], 0);
    EXPECT_EQ(entities[1]["CrvNo"], 1);
    EXPECT_EQ(entities[11]["txt"]["st"], "100");
    EXPECT_EQ(entities[11]["lin"]["y1"], -20.0);
    EXPECT_EQ(entities[12]["nam"], "ブロック 1");
    EXPECT_EQ(entities[13]["Color"], 255);
}

// A set call takes the position the dump gives as tableIndex, for a text too, whose "no" is
// its text kind: the second text here is of kind 0 ("ch") after one of kind 2 ("cs").
TEST(CliDump, TableIndexIsWhatASetCallTakes) {
    TempDir dir;
    const fs::path in = dir / "texts.txt";
    // The kinds are chosen so that "no" and the position disagree. The second text has "no" 0 but
    // stands at position 1 among the texts, so a call that took "no" for the index would change
    // the first text.
    testutil::writeBytes(in, "cs 0 0 1 0 \"first\r\nch 5 5 1 0 \"second\r\n");
    const auto j = dumpOf(in);
    const auto& second = j["entities"][1];
    ASSERT_EQ(second["st"], "second");
    EXPECT_EQ(second["no"], 0);  // its text kind, as before
    const fs::path calls = dir / "calls.json";
    // The tableIndex from the dump is pasted into the call as it was printed, which is what a user
    // would do. The set call stands before S_EntAll because the entities are to be sent with the
    // new string.
    testutil::writeBytes(calls,
                         "[{\"set\": \"EntText\", \"index\": " + second["tableIndex"].dump() +
                             ", \"fields\": {\"st\": \"changed\"}}, {\"call\": "
                             "\"S_Init\"}, {\"call\": \"S_EntAll\", \"args\": "
                             "[-1, -1, -1, -1, -1, -1, -1, -1]}]");
    const fs::path out = dir / "answer.txt";
    const CliResult r = runCli({"answer", in.string(), calls.string(), "-o", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string answer = testutil::readBytes(out);
    // The first string must still be there. Together with the missing "second" this shows that the
    // right text was changed, not merely that some text was.
    EXPECT_NE(answer.find("\"first"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"changed"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("\"second"), std::string::npos) << answer;
}

TEST(CliReemit, AnswersInTheInputsEncodingAndLeavesTheInputAlone) {
    TempDir dir;
    const struct {
        fs::path in;
        bool utf8;
        std::string japanese;  // a text of the file, as it must appear in the answer
    } cases[] = {
        {kEveryKind, true, "\xE7\xB8\xA6\xE6\x9B\xB8\xE3\x81\x8D"},  // 縦書き in UTF-8
        {kSample, false, "\x8F\x63\x8F\x91\x82\xAB"},                // 縦書き in CP932
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.string());
        // Read before the run so that the input can be compared byte for byte afterwards; reemit
        // may write only to the output path.
        const std::string before = testutil::readBytes(c.in);
        const fs::path out = dir / "answer.txt";
        const CliResult r = runCli({"reemit", c.in.string(), out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testutil::readBytes(c.in), before);
        const std::string answer = testutil::readBytes(out);
        // rfind with position 0 only looks at the very start, so this asks whether the answer
        // begins with the UTF-8 mark. It is checked both ways: the UTF-8 input must give a mark
        // and the CP932 sample must not.
        EXPECT_EQ(answer.rfind("\xEF\xBB\xBF", 0) == 0, c.utf8);
        // The mark alone would not show that the text was encoded to match, so the bytes of a
        // known Japanese string are looked for as well.
        EXPECT_NE(answer.find(c.japanese), std::string::npos);
    }
}

TEST(CliReemit, TheAnswerReadsBackAsTheSameEntities) {
    TempDir dir;
    const fs::path out = dir / "answer.txt";
    const CliResult r = runCli({"reemit", kEveryKind.string(), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Every entity but the block (blocks are never re-emitted) comes back, in order, with
    // its geometry, strings and attributes (less the indicated point, which is not sent,
    // and the polyline numbers, which S_EntAll leaves out).
    auto entities = [](const fs::path& file) {
        nlohmann::ordered_json kept = nlohmann::ordered_json::array();
        // The dump is held in a variable because the loop walks a reference into it; looping over
        // dumpOf(file)["entities"] directly would leave that reference pointing into a destroyed
        // temporary.
        const auto dump = dumpOf(file);
        // Each entity is copied, since fields are taken out of it.
        for (auto e : dump["entities"]) {
            if (e["kind"] == "block") continue;
            // Leaving out the block at index 12 moves the entities after it down by one, so index
            // cannot match. tableIndex counts within one kind and is not disturbed, so it stays in
            // the comparison.
            e.erase("index");
            e["att"].erase("IPNo");
            e.erase("CrvNo");
            kept.push_back(e);
        }
        return kept;
    };
    // The answer leaves the text types to the host, which applies it with its own: read it
    // back after the input's text type records.
    std::string input = testutil::readBytes(kEveryKind).substr(3);
    // The mark was cut from the input above and is put back once here, since the joined file may
    // carry it only at its start.
    std::string typesAndAnswer = "\xEF\xBB\xBF";
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = input.find('\n', at);
        // The line is kept with its line end. When the last line has none, end is npos and the
        // count wraps round to a value larger than what is left, so for any at above 0 substr
        // simply takes the rest; at then becomes the size and ends the loop.
        const std::string line = input.substr(at, end - at + 1);
        if (line.rfind("hc", 0) == 0) typesAndAnswer += line;
        at = end == std::string::npos ? input.size() : end + 1;
    }
    const std::string answer = testutil::readBytes(out);
    // Checked before the next line cuts three bytes off the answer; without a mark that cut would
    // eat into its first record.
    ASSERT_EQ(answer.rfind("\xEF\xBB\xBF", 0), 0u);
    testutil::writeBytes(out, typesAndAnswer + answer.substr(3));

    // Must come after the answer was rewritten with the text types. Read without them, the texts
    // of the answer would be dumped against other type records than those of the input.
    const auto in = entities(kEveryKind);
    const auto back = entities(out);
    ASSERT_EQ(back.size(), in.size());
    // Comparing the printed form lets a failure show the two entities in full, with the position
    // of the pair.
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(back[i].dump(), in[i].dump()) << i;
}

// The eight numbers of --set go with the entity attributes in order; the first lands in LGrp and
// the second in Lay. Lines and quadrangle solids are kept in separate tables, so both are looked
// at.
TEST(CliReemit, ReplacementValuesApplyToEveryEntity) {
    TempDir dir;
    const fs::path out = dir / "answer.txt";
    const CliResult r =
        runCli({"reemit", "--set", "3,4,-1,-1,-1,-1,-1,-1", kEveryKind.string(), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const TJGdata back = read(out);
    // Without this an empty answer would pass, because the loops below would have nothing to
    // check.
    ASSERT_GT(back.EntN, 0);
    for (int i = 0; i < back.EntLineN; ++i) {
        EXPECT_EQ(back.EntLine[i].att.LGrp, 3);
        EXPECT_EQ(back.EntLine[i].att.Lay, 4);
    }
    for (int i = 0; i < back.EntSld4N; ++i) EXPECT_EQ(back.EntSld4[i].att.LGrp, 3);
}

TEST(CliReemit, CurvesComeBackAsPolylinesOnlyWhenAsked) {
    TempDir dir;
    for (bool curves : {false, true}) {
        const fs::path out = dir / "answer.txt";
        std::vector<std::string> args{"reemit", kEveryKind.string(), out.string()};
        // The flag goes in at position 1, right after the subcommand and before the two paths.
        if (curves) args.insert(args.begin() + 1, "--curves");
        const CliResult r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const TJGdata back = read(out);
        int inCurve = 0;
        for (int i = 0; i < back.EntLineN; ++i) inCurve += back.EntLine[i].CrvNo > 0;
        // The fixture has four lines, one of them free and three forming a polyline. With --curves
        // those three carry a curve number above zero; without it no line does.
        EXPECT_EQ(inCurve, curves ? 3 : 0) << curves;
    }
}

TEST(CliPreview, DrawsEveryKindAsItsOwnElement) {
    TempDir dir;
    const fs::path svg = dir / "preview.svg";
    const CliResult r = runCli({"preview", kEveryKind.string(), "-o", svg.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string s = testutil::readBytes(svg);
    ASSERT_EQ(s.rfind("<?xml", 0), 0u);
    // The 20 entities give 19 elements: the three lines of the polyline become one, and the
    // dimension becomes two, a line and a text. The search strings include the quote that closes
    // the class name, so "circle" does not also count "circleSolid".
    const struct {
        const char* element;
        std::size_t count;
    } expected[] = {
        {"<polyline class=\"line\"", 2},  // the free line, and the polyline as one
        {"<circle class=\"circle\"", 1},  // a whole circle as SVG's own
        {"<polyline class=\"arc\"", 2},
        {"<text class=\"text\"", 2},
        {"<circle class=\"point\"", 1},
        {"<path class=\"marker\"", 1},
        {"<polyline class=\"dimension\"", 1},
        {"<text class=\"dimension\"", 1},
        {"<rect class=\"block\"", 1},
        {"<polyline class=\"linearSolid\"", 1},
        {"<polygon class=\"triangleSolid\"", 1},
        {"<polygon class=\"quadrangleSolid\"", 1},
        {"<polygon class=\"circleSolid\"", 1},
        {"<polyline class=\"circumferenceSolid\"", 1},
        {"<polygon class=\"ringSolid1\"", 1},
        {"<polygon class=\"ringSolid2\"", 1},
    };
    for (const auto& e : expected) EXPECT_EQ(countOf(s, e.element), e.count) << e.element;
    EXPECT_EQ(countOf(s, "class=\"linearSolid\" points=\""), 1u);
    // 255 fills only the lowest byte and 16711680 is 255 times 65536, the third byte. In these
    // colour numbers red is the lowest byte, the reverse of the SVG notation, and a mix-up would
    // swap these two results.
    EXPECT_NE(s.find("stroke=\"#ff0000\""), std::string::npos);  // lc10 255: red
    EXPECT_NE(s.find("fill=\"#0000ff\""), std::string::npos);    // lc10 16711680: blue
    EXPECT_NE(s.find("stroke=\"#00c000\""), std::string::npos);  // colour 3
    // The characters <, > and & of the string must be escaped, or the picture would not be
    // well-formed XML.
    EXPECT_NE(s.find(">図面 &lt;名称&gt; &amp; ﾃｽﾄ</text>"), std::string::npos);
    EXPECT_NE(s.find("rotate(-90 "), std::string::npos);  // the vertical text
}

// The part of an SVG inside <g class="NAME" ...> ... </g> (groups do not nest in a preview).
std::string group(const std::string& svg, const std::string& name) {
    // Looking for the name with its closing quote keeps a longer class name from matching. A
    // missing group gives an empty string, which callers use to test that it is absent. The piece
    // returned begins with the opening tag and stops before the closing one.
    const std::size_t start = svg.find("<g class=\"" + name + "\"");
    if (start == std::string::npos) return {};
    return svg.substr(start, svg.find("</g>", start) - start);
}

// Every value of the attribute in the text.
std::vector<double> valuesOf(const std::string& s, const std::string& attribute) {
    std::vector<double> values;
    // The space in front makes sure the whole attribute name matches: "x" must not be found in
    // cx="5".
    const std::string key = " " + attribute + "=\"";
    // std::stod reads the number and stops at the closing quote. A value that does not start with
    // a number makes it throw, which fails the test.
    for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1))
        values.push_back(std::stod(s.substr(at + key.size())));
    return values;
}

TEST(CliPreview, DrawsEachExamplesAnswerOverItsFadedInput) {
    const fs::path examples = fs::path(TOVREK_TEST_DATA) / "examples";
    // texts counts the text of a dimension too, so the first two answers give 2 from one text and
    // one dimension. The frame is a single closed polyline, drawn as one element.
    const struct {
        const char* answer;
        std::size_t texts, lines, circles;
    } cases[] = {
        {"move_selection.expected", 2, 2, 1},  // a text and a dimension's text
        {"put_on_layer.expected", 2, 2, 1},
        {"frame_selection.expected", 0, 1, 0},  // one closed polyline
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir dir;
        const fs::path svg = dir / "answer.svg";
        const CliResult r = runCli({"preview", (examples / "selection.txt").string(), "--answer",
                                    (examples / c.answer).string(), "-o", svg.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string s = testutil::readBytes(svg);
        const std::string drawing = group(s, "drawing"), answer = group(s, "answer");
        ASSERT_FALSE(drawing.empty());
        ASSERT_FALSE(answer.empty());
        // SVG paints elements in document order, so the answer covers the drawing only if its
        // group comes later.
        EXPECT_LT(s.find("<g class=\"drawing\""), s.find("<g class=\"answer\""));  // on top
        EXPECT_EQ(countOf(answer, "<text "), c.texts);
        EXPECT_EQ(countOf(answer, "<polyline class=\"line\""), c.lines);
        EXPECT_EQ(countOf(answer, "<circle class=\"circle\""), c.circles);
        // The answer's texts are sized by the drawing's text types and scales, as the
        // drawing's own are; the drawing is faded (no full black left in it).
        const std::vector<double> sizes = valuesOf(answer, "font-size");
        for (double size : sizes) EXPECT_GT(size, 0.0);
        // The frame has no text at all, so there is nothing to hold against the texts of the
        // drawing. For the other answers the sizes must agree one by one and in the same order.
        if (!sizes.empty()) {
            EXPECT_EQ(sizes, valuesOf(drawing, "font-size"));
        }
        EXPECT_EQ(drawing.find("#000000"), std::string::npos);
        EXPECT_NE(answer.find("#000000"), std::string::npos);
    }
}

TEST(CliPreview, MarksTheIndicatedPointsAndTheRangeUnlessToldNot) {
    TempDir dir;
    const fs::path svg = dir / "marks.svg";
    // Each flag alone and both together, so that neither mark can depend on the other being drawn.
    const struct {
        std::vector<std::string> flags;
        bool points, range;
    } cases[] = {
        {{}, true, true},
        {{"--no-points"}, false, true},
        {{"--no-range"}, true, false},
        {{"--no-points", "--no-range"}, false, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"preview", kSample.string(), "-o", svg.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CliResult r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string s = testutil::readBytes(svg);
        const std::string points = group(s, "indicated-points");
        EXPECT_EQ(!points.empty(), c.points);
        if (c.points) {
            // The sign before and the tag after the number make this a match on the whole label,
            // so the label 12 cannot pass for the label 1.
            EXPECT_NE(points.find(">1</text>"), std::string::npos);
            EXPECT_NE(points.find(">12</text>"), std::string::npos);
        }
        EXPECT_EQ(s.find("class=\"selection-range\"") != std::string::npos, c.range);
    }
}

// The README shows these pictures; they must be what the program draws today.
TEST(CliPreview, TheReadmePictureOfTheSampleIsCurrent) {
    TempDir dir;
    const fs::path svg = dir / "sample.svg";
    // No options beyond the ones in the command of the failure message; that command and this call
    // have to stay the same, or regenerating the file would not make the test pass.
    const CliResult r = runCli({"preview", kSample.string(), "-o", svg.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testutil::readBytes(svg) ==
                testutil::readBytes(fs::path(TOVREK_SOURCE_DIR) / "docs" / "sample-preview.svg"))
        << "regenerate it: tovrek-cli preview examples/JWC_TEMP.TXT -o docs/sample-preview.svg";
    // The answer of move_selection 3000 -2000 to the sample (the examples' test keeps it so).
    const fs::path answer = fs::path(TOVREK_TEST_DATA) / "examples" / "sample_moved.expected";
    const CliResult a = runCli({"preview", kSample.string(), "--answer", answer.string(),
                                "--no-range", "-o", svg.string()});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(testutil::readBytes(svg) ==
                testutil::readBytes(fs::path(TOVREK_SOURCE_DIR) / "docs" / "answer-preview.svg"))
        << "regenerate it: tovrek-cli preview examples/JWC_TEMP.TXT --answer "
           "tests/data/examples/sample_moved.expected --no-range -o docs/answer-preview.svg";
}

#ifdef TOVREK_CLI_HAS_PNG
// One run writes both pictures, the format following from the ending of each -o path, so their
// sizes come from the same drawing and the same --size.
TEST(CliPreview, WritesPngAndSvgOfTheSameSize) {
    TempDir dir;
    const fs::path svg = dir / "p.svg", png = dir / "p.png";
    // No display, no runtime folder, no platform chosen: still a picture, and not a word.
    for (const char* name : {"DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}) unsetenv(name);
    const CliResult r = runCli(
        {"preview", kSample.string(), "-o", svg.string(), "-o", png.string(), "--size", "600"});
    // The variable is set again before the first assertion, because a failed ASSERT leaves the
    // test at once and later tests in this process would then run without a platform chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = testutil::readBytes(png);
    // The largest offset read below is 23, the last byte of the height, so the file must be longer
    // than that before be32 looks into it.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // PNG stores numbers with the highest byte first. The width stands at byte 16, after the
    // 8-byte signature and the length and type of the first chunk, and the height at 20. The bytes
    // 00 00 02 58 give 2 * 256 + 88 = 600. The casts keep bytes of 0x80 and above from turning
    // negative.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    const std::string s = testutil::readBytes(svg);
    EXPECT_NE(s.find("width=\"" + std::to_string(be32(16)) + "\" height=\"" +
                     std::to_string(be32(20)) + "\""),
              std::string::npos);
    // --size sets the longer side; the other follows from the shape of the drawing.
    EXPECT_EQ(std::max(be32(16), be32(20)), 600u);
}

// A shape the same as the one before it is drawn once; a picture of more than 100000
// entities draws its strokes without antialiasing, a smaller one with.
TEST(CliPreview, PngDrawsARepeatedShapeOnceAndAVeryLargePictureAliased) {
    TempDir dir;
    // Gives back the bytes of the PNG so that two pictures can be compared whole. The small size
    // keeps the runs with 100000 entities cheap, and the name keeps their files apart.
    auto png = [&](const std::string& name, const std::string& lines) {
        const fs::path in = dir / (name + ".txt"), out = dir / (name + ".png");
        testutil::writeBytes(in, "\xEF\xBB\xBF" + lines);
        const CliResult r = runCli({"preview", in.string(), "-o", out.string(), "--size", "64"});
        EXPECT_EQ(r.status, 0) << r.err;
        return testutil::readBytes(out);
    };
    auto times = [](int n, const std::string& line) {
        std::string lines;
        for (int i = 0; i < n; ++i) lines += line;
        return lines;
    };
    // The two lines reach from 0 to 10 in both directions, while the circle only covers 1 to 9.
    // The extent of the drawing is thus the same in each run, and a difference in the pictures
    // cannot come from another scale.
    const std::string sides = "0 0 10 3\r\n10 3 0 10\r\n";
    const std::string once = png("once", "ci 5 5 4\r\n" + sides);
    EXPECT_TRUE(png("thrice", times(3, "ci 5 5 4\r\n") + sides) == once);
    // The same circle, but with the lines in between, is not directly after its equal and is drawn
    // again. Painting the soft edge twice makes it darker, so the picture must differ; this also
    // shows that the comparison can see a repeated shape.
    EXPECT_FALSE(png("apart", "ci 5 5 4\r\n" + sides + "ci 5 5 4\r\n") == once);
    // 100000 entities with the two sides, then one more.
    EXPECT_TRUE(png("many", times(99998, "ci 5 5 4\r\n") + sides) == once);
    // 99998 circles and 2 lines are exactly 100000 entities and still look like the small picture;
    // 99999 and 2 make 100001, one over the limit, and the edges change.
    EXPECT_FALSE(png("too-many", times(99999, "ci 5 5 4\r\n") + sides) == once);
}
#endif

// Help that was asked for is a success: it goes to standard output with status 0, unlike a usage
// error.
TEST(CliHelp, EveryCommandHasHelp) {
    for (const char* command : {"summary", "dump", "reemit", "preview"}) {
        const CliResult r = runCli({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << command;
    }
    const CliResult r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"summary", "dump", "reemit", "preview"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

TEST(CliErrors, FailWithAMessageAndANonZeroStatus) {
    TempDir dir;
    // Serves as an absent input and also as the output of cases that must fail earlier. The folder
    // listing at the end would show it if one of them had written it.
    const std::string missing = (dir / "missing.txt").string();
    const std::string noFolder = (dir / "no" / "such" / "out").string();
    const std::string in = kEveryKind.string();
    const std::string fifo = (dir / "fifo.svg").string();
    // Opening a FIFO for writing waits until someone reads it, and nobody does here. The program
    // has to look at the kind of file before it opens it, or the test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string inAsSvg = (dir / "in.svg").string();
    // A copy of the input under a picture name, so that the same path can be both the input and an
    // output of a known format. Otherwise the case could end at the unknown format and not at the
    // check for overwriting the input.
    fs::copy_file(in, inAsSvg);
    // The byte FC cannot occur in UTF-8. In the case below this name is the third argument after
    // the program name, the subcommand being the first, hence "argument 3".
    const std::string latin1Name = (dir / "Zeichnung\xFC.txt").string();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, 2, "subcommand is required"},
        {{"frobnicate"}, 2, "unknown subcommand 'frobnicate'"},
        {{"dumb", in}, 2, "did you mean 'dump'?"},
        {{"reemti", in, missing}, 2, "did you mean 'reemit'?"},
        {{"--bogus"}, 2, "--bogus"},
        {{"dump", "--encoding", "latin-1", in}, 2, "latin-1"},
        {{"summary", "-", "--bogus"}, 2, "--bogus"},
        {{"summary"}, 2, "FILE"},
        {{"summary", missing}, 2, "no such exchange file"},
        {{"dump", missing}, 2, "no such exchange file"},
        {{"dump", dir.path().string()}, 2, "it is a folder"},
        {{"reemit", missing, noFolder + ".txt"}, 2, "no such exchange file"},
        {{"reemit", in, noFolder + ".txt"}, 2, "cannot write"},
        {{"reemit", in, in}, 2, "must not be the input"},
        {{"reemit", in, dir.path().string()}, 2, "not a regular file"},
        {{"reemit", in}, 2, "OUT"},
        {{"reemit", "--set", "1,2,3", in, missing}, 2, "eight integers"},
        {{"reemit", "--set", "1,2,3,4,5,6,7,x", in, missing}, 2, "eight integers"},
        {{"reemit", "--set", "1,2,3,4,5,6,7,8,9", in, missing}, 2, "eight integers"},
        {{"reemit", "--bogus", in, missing}, 2, "bogus"},
        {{"preview", in}, 2, "output"},
        {{"preview", missing, "-o", (dir / "p.svg").string()}, 2, "no such exchange file"},
        {{"preview", in, "-o", noFolder + ".svg"}, 2, "cannot write"},
        {{"preview", in, "-o", (dir / "p.gif").string()}, 2, "unknown picture format"},
        {{"preview", in, "-o", (dir / "p.svg").string(), "--size", "0"}, 2, "size"},
        {{"preview", in, "-o", fifo}, 2, "not a regular file"},  // and does not block
        {{"preview", in, "-o", (dir / "p.svg").string(), "--answer", missing},
         2,
         "no such answer file"},
        {{"preview", inAsSvg, "-o", inAsSvg}, 2, "must not be the input"},
        {{"preview", in, "--answer", inAsSvg, "-o", inAsSvg}, 2, "must not be the input"},
        // A name that is not UTF-8 would be written as another name: refused, nothing written.
        {{"reemit", in, latin1Name}, 2, "argument 3"},
        {{"reemit", in, (dir / "無い").string() + "/出力.txt"}, 2, "/無い/出力.txt: "},
        {{"answer", in, (dir / "無い.json").string()}, 2, "無い.json: No such file"},
        // check could not run: 2, never 1, which means findings.
        {{"check", missing}, 2, "no such exchange file"},
        {{"check", dir.path().string()}, 2, "it is a folder"},
        {{"check", in, "--answer", missing}, 2, "missing.txt"},
        {{"check", "--bogus", in}, 2, "--bogus"},
        {{"check"}, 2, "FILE"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The message must begin with the name of the program, so nothing may be printed to
        // standard error before it.
        EXPECT_EQ(r.err.rfind("tovrek-cli: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(noFolder + ".txt"));
    std::vector<std::string> names;  // nothing written under any name
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two files this test put there itself. Comparing the whole listing also catches an
    // output written under a converted name, which a check of the expected names would miss.
    EXPECT_EQ(names, (std::vector<std::string>{"fifo.svg", "in.svg"}));
}

// A file this user may not read is an error with the system's reason, not an empty exchange
// (the library reads it as one without a word). As root, the program runs as nobody.
TEST(CliErrors, AnUnreadableInputIsNoEmptyExchange) {
    TempDir dir;
    // The program may run as another user, who needs the right to enter the folder; otherwise the
    // run would fail at the folder and not at the file.
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path in = dir / "locked.txt";
    fs::copy_file(kSample, in);
    fs::permissions(in, fs::perms::none);
    std::string runAs;
    // Permission bits do not stop root, so the program has to run under another user id for the
    // file to be unreadable. Where setpriv is missing the test is skipped, since it could prove
    // nothing.
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to drop root's rights";
        runAs = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    for (const char* command : {"summary", "dump", "check"}) {
        // The command is put together by hand because runCli always starts with the program itself
        // and has no place for the prefix. The prefix is shell text of several words and therefore
        // stays unquoted.
        const std::string line = runAs + quoted(TOVREK_CLI) + " " + command + " " +
                                 quoted(in.string()) + " >/dev/null 2>" +
                                 quoted((dir / "err.txt").string());
        const int rc = std::system(line.c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << command;
        EXPECT_NE(testutil::readBytes(dir / "err.txt").find("cannot read " + in.string() + ": "),
                  std::string::npos)
            << testutil::readBytes(dir / "err.txt");
    }
}

// Writes to /dev/full fail as on a full disk. Buffered output may meet that error only when it is
// flushed, so the program has to check after the flush and before it settles its exit status.
TEST(CliErrors, AFullStandardOutputIsAFailure) {
    for (const char* command : {"summary", "dump", "check"}) {
        const CliResult r = runCli({command, kEveryKind.string()}, "/dev/full");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    }
}

// The conventions of command-line tools: --version, "-" for standard input and output, and
// --encoding for files that lost their byte-order mark.
TEST(CliConventions, VersionStandardStreamsAndEncodings) {
    TempDir dir;
    const std::string utf8 = testutil::readBytes(kEveryKind);  // with the UTF-8 mark
    ASSERT_EQ(utf8.rfind("\xEF\xBB\xBF", 0), 0u);
    const fs::path bare = dir / "bare-utf8.txt";  // the same without its mark
    testutil::writeBytes(bare, utf8.substr(3));
    const std::u16string text = testutil::fromUtf8(utf8.substr(3));
    std::string le, be;
    // Writes the text as UTF-16 by hand and without a mark, in both byte orders. For U+56F3 the
    // little-endian file gets F3 56 and the big-endian one 56 F3. Working on code units also
    // carries surrogate pairs over unchanged.
    for (const char16_t c : text) {
        le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    const fs::path bareLE = dir / "bare-le.txt", bareBE = dir / "bare-be.txt";
    testutil::writeBytes(bareLE, le);
    testutil::writeBytes(bareBE, be);
    const fs::path reemitted = dir / "reemitted.txt";
    // This run and the ones below give the reference results from named files. The cases then ask
    // for the same bytes through "-" or through an encoding option, so a fault common to both ways
    // has to be caught by the other tests.
    ASSERT_EQ(runCli({"reemit", kSample.string(), reemitted.string()}).status, 0);
    const std::string sampleAnswer = testutil::readBytes(reemitted);
    const std::string sampleSummary = runCli({"summary", kSample.string()}).out;
    const std::string everyKindSummary = runCli({"summary", kEveryKind.string()}).out;
    const std::string sampleSvg = runCli({"preview", kSample.string(), "-o", "-"}).out;
    const std::string name = "C:\\\\jww\\\\テスト 図面.jww";  // as JSON writes it

    const struct {
        std::vector<std::string> args;
        fs::path in;           // standard input, when given
        std::string expected;  // standard output, exactly or (contains) in part
        bool contains = false;
    } cases[] = {
        {{"--version"}, {}, std::string("tovrek-cli ") + TOVREK_VERSION_STRING + "\n"},
        {{"summary", "-"}, kSample, sampleSummary},
        {{"reemit", kSample.string(), "-"}, {}, sampleAnswer},  // bytes as the library saves
        {{"reemit", "-", "-"}, kSample, sampleAnswer},
        {{"preview", kSample.string(), "-o", "-"}, {}, "<?xml", true},
        {{"preview", "-", "-o", "-"}, kSample, sampleSvg},
        {{"dump", "--compact", kEveryKind.string()}, {}, "{\"formatVersion\":", true},
        {{"dump", "--encoding", "utf-8", bare.string()}, {}, name, true},
        {{"dump", "--encoding", "UTF-8", bare.string()}, {}, "\"encoding\": \"utf-8\"", true},
        {{"dump", bare.string()}, {}, "\"encoding\": \"ansi\"", true},
        {{"dump", kEveryKind.string()}, {}, "\"encoding\": \"utf-8-bom\"", true},
        {{"summary", "--encoding", "utf-8", bare.string()}, {}, everyKindSummary},
        {{"summary", "--encoding", "utf-16le", bareLE.string()}, {}, everyKindSummary},
        {{"summary", "--encoding", "utf-16be", bareBE.string()}, {}, everyKindSummary},
        {{"summary", "--encoding", "utf-16be", "-"}, bareBE, everyKindSummary},
        {{"summary", "--encoding", "cp932", kSample.string()}, {}, sampleSummary},
        // A byte-order mark wins over the option.
        {{"summary", "--encoding", "cp932", kEveryKind.string()}, {}, everyKindSummary},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CliResult r = runCli(c.args, {}, c.in.string());
        EXPECT_EQ(r.status, 0) << r.err;
        // Nothing may appear on standard error in a successful run, which matters most where the
        // result itself goes to standard output.
        EXPECT_EQ(r.err, "");
        if (c.contains)
            EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out.substr(0, 300);
        else
            EXPECT_TRUE(r.out == c.expected) << r.out.substr(0, 300);
    }
    // Without the option the bare UTF-8 file is read in the ANSI code page, as the library
    // reads it.
    EXPECT_NE(runCli({"summary", bare.string()}).out, everyKindSummary);
}

// summary --json holds the very texts summary prints; -q leaves standard output empty but
// keeps the exit status and the errors.
TEST(CliReports, SummaryAsJsonAndQuietRuns) {
    const CliResult text = runCli({"summary", kSample.string()});
    const CliResult json = runCli({"summary", "--json", kSample.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::ordered_json::parse(json.out);
    // Puts the texts together by the same layout that the plain summary uses, lines, a blank line
    // and tab-separated rows, so that the two outputs can be compared as a whole.
    std::string rebuilt;
    for (const auto& line : j["memoLines"]) rebuilt += line.get<std::string>() + "\n";
    rebuilt += "\n";
    for (const auto& row : j["gridRows"]) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) rebuilt += '\t';
            rebuilt += row[c].get<std::string>();
        }
        rebuilt += '\n';
    }
    EXPECT_TRUE(rebuilt == text.out);
    EXPECT_EQ(j["encoding"], "ansi");

    TempDir dir;
    const fs::path faulty = dir / "faulty.txt";
    // The value x is not a number, which check reports as a finding. That gives a file that can be
    // read but is not without faults, needed for status 1.
    testutil::writeBytes(faulty, "hk x\r\n");
    // The three statuses of check: 0 without findings, 1 with findings, 2 when it could not run.
    // With -q the first two leave no text on either stream, so the status is the only result; an
    // error is still told.
    const struct {
        std::vector<std::string> args;
        int status;
        bool error;  // a message on standard error
    } cases[] = {
        {{"summary", "-q", kSample.string()}, 0, false},
        {{"check", "--quiet", kSample.string()}, 0, false},
        {{"check", "-q", faulty.string()}, 1, false},
        {{"check", "-q", "--json", faulty.string()}, 1, false},
        {{"check", "-q", (dir / "missing.txt").string()}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.empty(), !c.error) << r.err;
    }
}

// Progress goes to standard error only when it is a terminal: under a pseudo-terminal
// (script, of Debian's util-linux) the note is there, redirected it never is. The note's
// first wait is set to none so that a small drawing shows it.
TEST(CliProgress, OnlyOnATerminal) {
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1)";
    TempDir dir;
    std::string big = "hk 1\r\n";
    // 200000 lines of one unit each, so that reading is a noticeable piece of work.
    for (int i = 0; i < 200000; ++i)
        big += std::to_string(i) + " 0 " + std::to_string(i + 1) + " 1\r\n";
    const fs::path in = dir / "big.txt";
    testutil::writeBytes(in, big);
    // This is finished shell text, with its words already quoted, and is used in three runs. When
    // it is handed to script it is quoted once more as a whole, because script passes it to a
    // shell of its own.
    const std::string preview = quoted(TOVREK_CLI) + " preview " + quoted(in.string()) + " -o " +
                                quoted((dir / "big.svg").string());
    const std::string terminal = (dir / "terminal.txt").string();
    // script runs the command under a pseudo-terminal and copies what appears there to its own
    // standard output, which ends in terminal.txt. With -e it returns the status of the command,
    // on which the assertion below relies; the /dev/null after the command takes the typescript
    // file.
    const std::string command = "TOVREK_PROGRESS_AFTER_MS=0 script -qec " + quoted(preview) +
                                " /dev/null >" + quoted(terminal) + " </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(testutil::readBytes(terminal).find("tovrek-cli: reading "), std::string::npos)
        << testutil::readBytes(terminal);

    const std::string errors = (dir / "errors.txt").string();
    // The same command and the same waiting time, with standard error going to a file. Only the
    // terminal is missing, so a note found here could not be put down to the timing.
    const std::string redirected = "TOVREK_PROGRESS_AFTER_MS=0 " + preview + " 2>" + quoted(errors);
    ASSERT_EQ(std::system(redirected.c_str()), 0);
    EXPECT_EQ(testutil::readBytes(errors), "");
    // -q has to silence the note even where a terminal is there.
    const std::string quiet = "TOVREK_PROGRESS_AFTER_MS=0 script -qec " + quoted(preview + " -q") +
                              " /dev/null >" + quoted(terminal) + " </dev/null";
    ASSERT_EQ(std::system(quiet.c_str()), 0);
    EXPECT_EQ(testutil::readBytes(terminal).find("tovrek-cli: "), std::string::npos);
}

// tovrek-cli help [SUBCOMMAND] is --help; help lines are wrapped to 80 columns when standard
// output is no terminal; an error points at its subcommand's help.
TEST(CliHelp, HelpSubcommandWrappedAndPointedAt) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;  // in standard output
        const char* err;  // in standard error
    } cases[] = {
        {{"help"}, 0, "Subcommands:", ""},
        {{"help", "check"}, 0, "Usage: tovrek-cli check", ""},
        {{"help", "preview"}, 0, "--no-points", ""},
        {{"help", "chek"}, 2, "", "did you mean 'check'? (see tovrek-cli help)"},
        {{"check"}, 2, "", "FILE is required (see tovrek-cli help check)"},
        {{"preview", kSample.string()}, 2, "", "(see tovrek-cli help preview)"},
        {{"dump", "--bogus", kSample.string()}, 2, "", "(see tovrek-cli help dump)"},
        {{"--bogus"}, 2, "", "(see tovrek-cli help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Both ways of asking must give the same bytes, so the help has to come from one source.
    EXPECT_EQ(runCli({"help", "check"}).out, runCli({"check", "--help"}).out);
    for (const char* command : {"summary", "dump", "reemit", "preview", "answer", "check"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"help", command}, std::vector<std::string>{"--help"}}) {
            const std::string out = runCli(args).out;
            std::size_t longest = 0, at = 0;
            while (at < out.size()) {
                // The last line may have no line end; find then gives npos, which the minimum
                // turns into the size. at ends up one past it and the loop stops.
                const std::size_t end = std::min(out.find('\n', at), out.size());
                // The length is taken after conversion to UTF-16, since a character outside ASCII
                // takes two or more bytes in UTF-8 and would make a line seem too long.
                longest = std::max(longest, testutil::fromUtf8(out.substr(at, end - at)).size());
                at = end + 1;
            }
            EXPECT_LE(longest, 80u) << command;
        }
    }
}

// check: every line the reader did not take as meant, with its line number and the reason,
// from one small file whose every line shows one fault; an answer's lines against what the
// output interface writes.
TEST(CliCheck, FindsEveryLineNotReadAsMeant) {
    TempDir dir;
    // Makes n fields of value 1, to go a little over a limit: 358 values are 2 more than the 356
    // that hrgb takes, and 401 are one more than the 400 of hs.
    const auto ones = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += " 1";
        return s;
    };
    // The messages count the command word as a field where they speak of the number of fields: "hn
    // 1 2 3" has 4. The number 1e400 is well formed but beyond the range of a double, which ends
    // near 1.8e308, and is reported like a word that is no number.
    const struct {
        std::string line;
        const char* kind;  // the finding expected on this line; "" for none
        const char* message;
    } cases[] = {
        {"hk 30", "", ""},
        {"hn 1 2 3", "fell-through", "'hn' needs at least 5 fields, this line has 4"},
        {"bkb 1000 1000 \"門扉", "taken-by-count", "'bkb' is not a number (read as 0)"},
        {"hk x30", "not-a-number", "field 1, 'x30', is not a number"},
        {"qq 1 2", "ignored", "no record rule takes 'qq 1 2'"},
        {"ci 1 2", "fell-through", "it was ignored"},
        {"lc", "not-a-number", "the value in 'lc' is missing"},
        {"lgZ 2", "not-a-number", "'Z', is not a number"},
        {"pt 1 2 3 4 1.5", "not-a-number", "field 5, '1.5'"},
        {"ch 0 0 1 0 \"\xEF\xBF\xBD", "undecoded", "U+FFFD"},  // what undecodable bytes become
        {"hrgb" + ones(358), "too-many-values", "2 colour values after the 356th"},
        {"hs" + ones(401), "too-many-fields", "after the 400th"},
        {"0 0 1 1", "", ""},
        {"ci 0 0 1e400", "not-a-number", "'1e400'"},
    };
    // With the mark the file is read as UTF-8, so the Japanese name and U+FFFD arrive as meant and
    // do not add findings of their own.
    std::string file = "\xEF\xBB\xBF";
    // Each case takes exactly one line, so case i is at line i + 1 of the file. A case with a line
    // break in it would shift the ones after it.
    for (const auto& c : cases) file += c.line + "\r\n";
    const fs::path in = dir / "faults.txt";
    testutil::writeBytes(in, file);

    const CliResult r = runCli({"check", "--json", in.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto report = nlohmann::ordered_json::parse(r.out);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.line.substr(0, 30));
        std::vector<std::string> kinds;
        std::string messages;
        // A line can have more than one finding. All of its messages are collected, but the kind
        // is compared with the first only, so the order in which check reports matters.
        for (const auto& f : report["findings"]) {
            if (f["line"] != static_cast<int>(i) + 1) continue;
            kinds.push_back(f["kind"]);
            messages += f["message"].get<std::string>() + "\n";
        }
        if (*c.kind == 0) {
            EXPECT_TRUE(kinds.empty()) << messages;
            continue;
        }
        // front() on an empty vector is undefined, so the test has to stop here when the line
        // brought no finding.
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), c.kind) << messages;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }

    // A UTF-8 file without its mark is read in the ANSI code page: told at its first
    // character beyond ASCII.
    testutil::writeBytes(dir / "bare.txt", "hk 1\r\nlgn基本\r\n");
    const CliResult bare = runCli({"check", (dir / "bare.txt").string()});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.out.find("bare.txt:2: the file has no byte-order mark"), std::string::npos)
        << bare.out;
    // The same file with its encoding stated has no findings, which shows that only the missing
    // mark was at fault.
    EXPECT_EQ(runCli({"check", "--encoding", "utf-8", (dir / "bare.txt").string()}).status, 0);
}

// What re-emission does not send back comes with the reason, one case of each rule of the
// output interface; every case is one entity (the attribute bits two lines).
TEST(CliCheck, GivesTheReasonForEveryLossUnderReemission) {
    TempDir dir;
    const struct {
        std::string lines;
        const char* kind;  // under reemission.kinds, or "attribute bits"
        const char* reason;
    } cases[] = {
        {"0 0 0 0", "line", "two ends coincide"},
        {"ci 0 0 0", "circle", "radius is not above zero"},
        {"ci 0 0 5 0 90 0 0", "arc", "flattening is zero"},
        {"ch 0 0 0 0 \"a", "text", "direction is zero"},
        {"ch 0 0 1 0 \"   ", "text", "empty or only spaces"},
        {"BL 0 0 name", "block", "never re-emitted"},
        {"sl 0 0 0 0", "linearSolid", "two ends coincide"},
        {"sc 0 0 5 1 0 0 360 7", "circleSolid", "fill code 7"},
        {"se 0 0 5 1 0 0 360 5", "circumferenceSolid", "fill code 5"},
        {"so 0 0 5 1 0 0 360 6", "ringSolid1", "no ring"},
        {"z4\r\nz5\r\n0 0 1 1", "attribute bits", "only z5 is written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const fs::path in = dir / "loss.txt";
        // The entity stands alone after the scale line, so a loss in the report can only come from
        // it.
        testutil::writeBytes(in, "hk 1\r\n" + c.lines + "\r\n");
        const CliResult r = runCli({"check", "--json", in.string()});
        ASSERT_EQ(r.status, 0) << r.err;  // told, but no fault of the file
        const auto re = nlohmann::ordered_json::parse(r.out)["reemission"];
        // Losses of attribute bits have a list of their own, the others are listed under their
        // kind. The report is const here, and indexing a const object by a key it lacks is not
        // allowed, so a new case must use a name that the report has.
        const auto& losses = std::string(c.kind) == "attribute bits"
                                 ? re["attributeBitLosses"]
                                 : re["kinds"][c.kind]["losses"];
        // Exactly one loss: an entity must not be reported under two rules, and the reason is read
        // from the first element next.
        ASSERT_EQ(losses.size(), 1u) << re.dump();
        EXPECT_NE(losses[0]["reason"].get<std::string>().find(c.reason), std::string::npos)
            << losses[0];
        EXPECT_EQ(losses[0]["count"], 1);
        // The plain report has to give the same reason as the JSON one, so the text is taken from
        // the JSON and looked for after a colon.
        const CliResult text = runCli({"check", in.string()});
        EXPECT_NE(text.out.find(std::string(": ") + losses[0]["reason"].get<std::string>()),
                  std::string::npos)
            << text.out;
    }
}

TEST(CliCheck, AnswersAgainstWhatTheOutputInterfaceWrites) {
    TempDir dir;
    const fs::path examples = fs::path(TOVREK_TEST_DATA) / "examples";
    // The sample and the answers the examples write are clean.
    for (const char* answer :
         {"move_selection.expected", "put_on_layer.expected", "frame_selection.expected"}) {
        SCOPED_TRACE(answer);
        const CliResult r = runCli({"check", (examples / "selection.txt").string(), "--answer",
                                    (examples / answer).string()});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("0 lines the output interface could not have written"),
                  std::string::npos)
            << r.out;
    }
    const CliResult sample = runCli({"check", "--json", kSample.string()});
    EXPECT_EQ(sample.status, 0) << sample.out;
    const auto report = nlohmann::ordered_json::parse(sample.out);
    EXPECT_TRUE(report["findings"].empty());
    EXPECT_EQ(report["encoding"], "ansi");
    // What re-emission leaves out is told, but is no fault.
    EXPECT_EQ(report["reemission"]["kinds"]["block"]["sentBack"], 0);

    // The line end is a field of its own because it is part of what is tested: the output
    // interface ends its lines with a carriage return and a line feed, and a lone line feed marks
    // a string that was broken in two.
    const struct {
        std::string line;
        const char* end;
        const char* kind;  // the first finding of the line; "" for none
    } cases[] = {
        {"lg1", "\r\n", ""},
        {"h#a comment", "\r\n", ""},
        {"0 0 100 100", "\r\n", ""},
        {"ci 1 2 3", "\r\n", ""},
        {"ch 0 0 1 0 \"text", "\r\n", ""},
        {"ch 0 0 1 \"", "\r\n", "fell-through"},
        {"lgn name", "\r\n", "not-a-command"},
        {"BL 0 0 block", "\r\n", "not-a-command"},
        {"zz", "\r\n", "ignored"},
        {"ci 1 2 x", "\r\n", "not-a-number"},
        {"ch 0 0 1 0 \"two", "\n", "split-line"},  // a string that held a line break
        {"lines", "\r\n", "ignored"},
    };
    std::string answer;
    for (const auto& c : cases) answer += c.line + c.end;
    const fs::path file = dir / "answer.txt";
    testutil::writeBytes(file, answer);
    const CliResult r = runCli(
        {"check", "--json", (examples / "selection.txt").string(), "--answer", file.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto found = nlohmann::ordered_json::parse(r.out)["answer"];
    std::map<int, std::string> byLine;
    // emplace keeps the entry that is already there, so a line with several findings keeps its
    // first one. Assigning would leave the last.
    for (const auto& f : found["findings"]) byLine.emplace(f["line"].get<int>(), f["kind"]);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        const int line = static_cast<int>(i) + 1;
        EXPECT_EQ(byLine.count(line) ? byLine[line] : "", cases[i].kind);
    }
    // Only "0 0 100 100" counts as a line. The entry "lines" is a word no rule takes, and the
    // faulty entries add none either.
    EXPECT_EQ(found["adds"]["line"], 1);
    EXPECT_EQ(found["adds"]["circle"], 2);  // "ci 1 2 x" is still a circle, of radius 0
    // The same answer on standard input: the same findings, its lone line end included.
    const CliResult piped =
        runCli({"check", "--json", (examples / "selection.txt").string(), "--answer", "-"}, {},
               file.string());
    EXPECT_EQ(piped.status, 1) << piped.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(piped.out)["answer"]["findings"], found["findings"]);
    // Standard input can be read only once, so it cannot supply both the drawing and the answer;
    // asking for that is a usage error and not a finding.
    EXPECT_EQ(runCli({"check", "-", "--answer", "-"}, {}, file.string()).status, 2);
}
