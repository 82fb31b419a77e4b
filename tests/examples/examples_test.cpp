// The example transformations end to end: program and fixture in a fresh folder, the
// program run with its arguments, the exchange file it leaves compared byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>  // WIFEXITED, WEXITSTATUS of std::system

#include "test_util.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(TOVREK_TEST_DATA) / "examples";

struct ExampleRun {
    const char* name;
    const char* program;
    const char* arguments;
    const char* fixture;   // under tests/data/examples
    // A file name resolved against kData when expectedIsFile is true, otherwise the literal
    // content the exchange file must end with.
    const char* expected;  // file under tests/data/examples, or the bytes themselves
    bool expectedIsFile;
    // Exit status the program must return. The runs below use 2 for refused arguments and 0 for a
    // run that succeeds, even when it has nothing to draw.
    int status;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its name
// instead of a dump of the struct's bytes.
void PrintTo(const ExampleRun& r, std::ostream* os) {
    *os << r.name;
}

// Compared as a std::string, so the terminating null is not part of the expected four bytes.
constexpr char kNoChange[] = "hq\r\n";

// GoogleTest builds the test name from this, so each name in the table must be unique and consist
// of letters and digits.
std::string runName(const testing::TestParamInfo<ExampleRun>& info) {
    return info.param.name;
}

class Examples : public testing::TestWithParam<ExampleRun> {};

TEST_P(Examples, WriteTheExpectedExchangeFile) {
    const ExampleRun& run = GetParam();
    testutil::TempDir dir;
    // The command below neither changes directory nor passes a folder, so the program's own
    // location is what ties it to the fixture copied beside it.
    const fs::path program = dir / fs::path(run.program).filename().string();
    fs::copy_file(run.program, program);
    fs::copy_file(kData / run.fixture, dir / "JWC_TEMP.TXT");

    // Only the program path is quoted. The arguments stay bare so that the shell splits "100 -50"
    // into two, and the usage message is discarded.
    std::string command = "'";
    command.append(program.string()).append("' ").append(run.arguments).append(" 2>/dev/null");
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit,
    // hence the assertion first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), run.status);

    const std::string expected =
        run.expectedIsFile ? testutil::readBytes(kData / run.expected) : run.expected;
    EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"), expected);
}

// Refusals are paired with working runs of the same program. "1e400" is beyond the range of a
// double, and a margin of -60 leaves no frame to draw, which still counts as success.
INSTANTIATE_TEST_SUITE_P(
    Programs, Examples,
    testing::Values(ExampleRun{"MoveEveryEntity", MOVE_SELECTION_PROGRAM, "100 -50",
                               "selection.txt", "move_selection.expected", true, 0},
                    ExampleRun{"MoveTheSample", MOVE_SELECTION_PROGRAM, "3000 -2000",
                               "../../../examples/JWC_TEMP.TXT", "sample_moved.expected", true, 0},
                    ExampleRun{"MoveWithoutOffsetChangesNothing", MOVE_SELECTION_PROGRAM, "100",
                               "selection.txt", kNoChange, false, 2},
                    ExampleRun{"MoveWithBadOffsetChangesNothing", MOVE_SELECTION_PROGRAM, "1e400 5",
                               "selection.txt", kNoChange, false, 2},
                    ExampleRun{"PutOnOneLayer", PUT_ON_LAYER_PROGRAM, "3 a", "selection.txt",
                               "put_on_layer.expected", true, 0},
                    ExampleRun{"PutOnAGroupByItsName", PUT_ON_LAYER_PROGRAM, "配置 a",
                               "selection.txt", "put_on_named_group.expected", true, 0},
                    ExampleRun{"UnknownGroupNameChangesNothing", PUT_ON_LAYER_PROGRAM, "無い a",
                               "selection.txt", kNoChange, false, 2},
                    ExampleRun{"LayerOutsideRangeChangesNothing", PUT_ON_LAYER_PROGRAM, "16 0",
                               "selection.txt", kNoChange, false, 2},
                    ExampleRun{"FrameWithMargin", FRAME_SELECTION_PROGRAM, "10", "selection.txt",
                               "frame_selection.expected", true, 0},
                    ExampleRun{"FrameOfNoRangeIsNothing", FRAME_SELECTION_PROGRAM, "",
                               "no_range.txt", kNoChange, false, 0},
                    ExampleRun{"FrameMarginSwallowingTheRange", FRAME_SELECTION_PROGRAM, "-60",
                               "selection.txt", kNoChange, false, 0}),
    runName);

}  // namespace
