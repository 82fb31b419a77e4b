// The main window's order of work, driven through a fake window.

#include "form_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

// Records what the flow asks of the window; its geometry is whatever was last set.
class FakeView : public tovrek::FormView {
public:
    // Starting at -999 keeps the four window values apart from the defaults 50, 50, 320 and 240,
    // so one that FormShow left unset would show up in the saved file. The memo height starts at
    // 161 because FormShow requests none without a placement file, and FormClose then saves this
    // very value.
    int left = -999, top = -999, width = -999, height = -999, memo = 161;
    // The primary screen, and a second one left of it.
    std::vector<tovrek::ScreenRect> areas{{0, 0, 1920, 1040}, {-1920, 0, 1920, 1080}};
    // Requests in the order they arrive: setters with their value, "summary" and "close". Tests
    // compare the whole list, so an extra, missing or reordered request fails; the getters leave
    // no entry.
    std::vector<std::string> calls;
    tovrek::Summary summary;
    int summariesShown = 0;

    int windowLeft() const override { return left; }
    int windowTop() const override { return top; }
    int windowWidth() const override { return width; }
    int windowHeight() const override { return height; }
    int memoHeight() const override { return memo; }
    // Assignment binds tighter than the comma, so the value is stored first and the request logged
    // after it. Nothing is clamped, which lets an off-screen position reach the log unchanged.
    void setWindowLeft(int v) override { left = v, calls.push_back("left " + std::to_string(v)); }
    void setWindowTop(int v) override { top = v, calls.push_back("top " + std::to_string(v)); }
    void setWindowWidth(int v) override {
        width = v, calls.push_back("width " + std::to_string(v));
    }
    void setWindowHeight(int v) override {
        height = v, calls.push_back("height " + std::to_string(v));
    }
    void setMemoHeight(int v) override { memo = v, calls.push_back("memo " + std::to_string(v)); }
    std::vector<tovrek::ScreenRect> workAreas() const override { return areas; }
    void showSummary(const tovrek::Summary& s) override {
        summary = s;
        ++summariesShown;
        calls.push_back("summary");
    }
};

// A window as the front ends build theirs: the view and the flow in one, its close event
// running the close steps.
class FakeWindow final : public FakeView, public tovrek::FormFlow {
public:
    // FakeView stands first among the bases and so is complete when FormFlow's constructor
    // receives *this as its view.
    explicit FakeWindow(const std::filesystem::path& program)
        : tovrek::FormFlow(*this, testutil::u16(program), u'.') {}
    // Button1Click reaches this, and FormClose runs before it returns, so a test can read the
    // written files as soon as the click comes back.
    void closeWindow() override {
        calls.push_back("close");
        FormClose();
    }
};

// Kept apart from the text that follows it: a hex escape takes in as many hex digits as come next,
// so "\xBF" written directly before "50" would swallow the digits.
const std::string kBom = "\xEF\xBB\xBF";

class FormFlowTest : public ::testing::Test {
protected:
    // Members are built in this order, so the folder exists before the window that works in it,
    // and it is removed after the window is gone. The tests write no program file; the flow gets
    // just its name.
    testutil::TempDir dir;
    std::filesystem::path program = dir / "tovrek";
    std::filesystem::path exchange = dir / "JWC_TEMP.TXT";
    std::filesystem::path placement = dir / "tovrek.dat";
    FakeWindow window{program};

    void runToClose(bool ok) {
        window.FormShow();
        ok ? window.Button1Click() : window.Button2Click();
    }
};

TEST_F(FormFlowTest, FirstRunWithoutFilesShowsDefaultsAndOkCreatesHq) {
    window.FormShow();
    EXPECT_EQ(window.AppPath, testutil::u16(dir.path()) +
                                  std::u16string(1, std::filesystem::path::preferred_separator));
    EXPECT_EQ(window.DatFile, testutil::u16(placement));
    // Without a placement file no memo height is requested, hence four setters and then the
    // summary. The summary comes last, after the window has its size.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"left 50", "top 50", "width 320",
                                                      "height 240", "summary"}));
    EXPECT_FALSE(window.OKflag);
    // JG lives from FormShow until the close; after the click below it is null again.
    ASSERT_NE(window.JG, nullptr);
    EXPECT_EQ(window.summary.memoLines.size(), 339u);
    EXPECT_EQ(window.summary.memoLines[18], u"図面Ｘサイズ：1189[mm]");
    EXPECT_EQ(window.summary.gridRows.size(), 100u);

    window.Button1Click();
    EXPECT_EQ(window.calls.back(), "close");
    EXPECT_EQ(window.JG, nullptr);
    // OK creates the exchange file although none was there to answer, without a mark.
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
    EXPECT_EQ(testutil::readBytes(placement), kBom + "50\r\n50\r\n320\r\n240\r\n161\r\n");
}

TEST_F(FormFlowTest, OkAnswersHqInTheEncodingTheFileCameIn) {
    const struct {
        const char* name;
        // Bytes of the exchange file before and after. The answer repeats a UTF-8 mark if one was
        // sent and ends in CR LF even where the input used LF alone.
        std::string sent, answer;
    } cases[] = {
        {"Shift-JIS", "file=\x90\x7d\x96\xca.jww\r\nhk 30\r\n", "hq\r\n"},
        {"UTF-8 with mark", kBom + "file=\xE5\x9B\xB3\xE9\x9D\xA2.jww\r\n", kBom + "hq\r\n"},
        {"UTF-8 without mark", "hk 30\n", "hq\r\n"},
        {"empty", "", "hq\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh folder per case, so no case sees the answer or the placement file of the one
        // before.
        testutil::TempDir d;
        testutil::writeBytes(d / "JWC_TEMP.TXT", c.sent);
        FakeWindow w(d / "tovrek");
        w.FormShow();
        w.Button1Click();
        EXPECT_EQ(testutil::readBytes(d / "JWC_TEMP.TXT"), c.answer) << c.name;
    }
}

TEST_F(FormFlowTest, CancelLeavesTheExchangeFileAsItWasAndSavesThePlacement) {
    // Shift-JIS bytes and a last line without an end: reading the file and writing it back in
    // another form would change these bytes.
    const std::string sent = "file=\x90\x7d\x96\xca.jww\r\nhp1 0 0\r\n0 0 100 100";
    testutil::writeBytes(exchange, sent);
    runToClose(false);
    EXPECT_EQ(testutil::readBytes(exchange), sent);
    EXPECT_EQ(testutil::readBytes(placement), kBom + "50\r\n50\r\n320\r\n240\r\n161\r\n");
}

TEST_F(FormFlowTest, CancelWithoutExchangeFileCreatesNone) {
    runToClose(false);
    EXPECT_FALSE(std::filesystem::exists(exchange));
    EXPECT_TRUE(std::filesystem::exists(placement));
}

TEST_F(FormFlowTest, CancelClearsAnEarlierOkChoice) {
    testutil::writeBytes(exchange, "hk 30\r\n");
    window.FormShow();
    window.OKflag = true;  // OK chosen, but the window closes through Cancel
    // Button2Click has to reset OKflag before the close steps run, otherwise they would replace
    // the file with "hq".
    window.Button2Click();
    EXPECT_EQ(testutil::readBytes(exchange), "hk 30\r\n");
}

TEST_F(FormFlowTest, PlacementFileEdgeCases) {
    const struct {
        const char* name;
        std::string file;
        // A line that is missing requests nothing, so the default stays; a line that is no number
        // requests 0. A move adds left and top together, even if one is unchanged: 3000 becomes
        // 1920 - 640 = 1280 while top stays 100, and 5000 becomes 1080 - 480 = 600. A window
        // larger than the screen goes to its corner, 0 and 0. At -40 the window is still partly
        // visible and is not moved.
        std::vector<std::string> calls;  // after the four defaults
    } cases[] = {
        {"three lines", "10\r\n20\r\n500\r\n", {"left 10", "top 20", "width 500"}},
        {"fourth line not a number",
         "10\r\n20\r\n500\r\nabc\r\n",
         {"left 10", "top 20", "width 500", "height 0"}},
        {"negative position and all five",
         "\xEF\xBB\xBF-1920\r\n-40\r\n800\r\n600\r\n300\r\n",
         {"left -1920", "top -40", "width 800", "height 600", "memo 300"}},
        {"memo height 0 is requested too",
         "1\n2\n3\n4\n0\n9\n",
         {"left 1", "top 2", "width 3", "height 4", "memo 0"}},
        {"empty file", "", {}},
        // No screen would show these: moved, size kept, onto the nearest work area.
        {"right of every screen",
         "3000\r\n100\r\n640\r\n480\r\n",
         {"left 3000", "top 100", "width 640", "height 480", "left 1280", "top 100"}},
        {"below the left screen",
         "-1000\r\n5000\r\n640\r\n480\r\n",
         {"left -1000", "top 5000", "width 640", "height 480", "left -1000", "top 600"}},
        {"every line the largest number",
         "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
         {"left 2147483647", "top 2147483647", "width 2147483647", "height 2147483647",
          "memo 2147483647", "left 0", "top 0"}},
    };
    for (const auto& c : cases) {
        testutil::TempDir d;
        testutil::writeBytes(d / "tovrek.dat", c.file);
        FakeWindow w(d / "tovrek");
        w.FormShow();
        // The defaults are requested even when a file follows with its own values, so a short file
        // leaves a complete geometry.
        std::vector<std::string> expected{"left 50", "top 50", "width 320", "height 240"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("summary");
        EXPECT_EQ(w.calls, expected) << c.name;
    }
}

TEST_F(FormFlowTest, SavedPlacementReadsBackToTheSameValues) {
    window.FormShow();
    // Set directly rather than through the setters, as if the user had moved the window; FormClose
    // picks the values up through the getters. Left -1200 lies on the second screen, so the
    // restored window needs no move.
    window.left = -1200, window.top = 33, window.width = 640, window.height = 480,
    window.memo = 200;
    window.FormClose();

    FakeWindow restored(program);
    restored.FormShow();
    EXPECT_EQ(restored.left, -1200);
    EXPECT_EQ(restored.top, 33);
    EXPECT_EQ(restored.width, 640);
    EXPECT_EQ(restored.height, 480);
    EXPECT_EQ(restored.memo, 200);
}

TEST_F(FormFlowTest, PlacementFolderInTheWayIsLeftAloneAndDefaultsApply) {
    // A folder under the placement file's name can be neither read nor replaced as a file, so both
    // loading and saving fail here.
    std::filesystem::create_directory(placement);
    runToClose(true);
    EXPECT_EQ(window.calls.front(), "left 50");
    EXPECT_TRUE(std::filesystem::is_directory(placement));
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n") << "the close goes on";
}

TEST_F(FormFlowTest, FilesBesideTheProgramNotInTheWorkingFolder) {
    testutil::TempDir elsewhere;
    testutil::writeBytes(elsewhere / "JWC_TEMP.TXT", "hk 45\r\n");
    testutil::writeBytes(elsewhere / "tovrek.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    testutil::writeBytes(exchange, "hk 30\r\n");
    // The working folder belongs to the whole process, so it is put back before the checks; later
    // tests would otherwise run inside a folder that has been removed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    runToClose(true);
    std::filesystem::current_path(previous);
    // 30 comes from the file beside the program; 45 would mean the working folder was read.
    EXPECT_EQ(window.summary.memoLines[1], u"軸角：30°");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"left 50", "top 50", "width 320",
                                                      "height 240", "summary", "close"}))
        << "the placement file in the working folder is not read";
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
    EXPECT_EQ(testutil::readBytes(elsewhere / "JWC_TEMP.TXT"), "hk 45\r\n");
    EXPECT_EQ(testutil::readBytes(elsewhere / "tovrek.dat"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    EXPECT_TRUE(std::filesystem::exists(placement));
}

TEST_F(FormFlowTest, ProgramWithExtensionUsesItsBaseName) {
    // The extension is replaced, not added to, and the capital T is kept.
    FakeWindow w(dir / "Tovrek.exe");
    w.FormShow();
    EXPECT_EQ(w.DatFile, testutil::u16(dir / "Tovrek.dat"));
}

TEST_F(FormFlowTest, ShowRunsOnceAndCloseOnlyAfterShow) {
    window.FormClose();  // closing before showing does nothing
    EXPECT_FALSE(std::filesystem::exists(placement));
    window.FormShow();
    // The second call is ignored: one summary is shown.
    window.FormShow();
    EXPECT_EQ(window.summariesShown, 1);
    window.Button1Click();
    // With the answer removed, a second write by the next FormClose would bring the file back and
    // be noticed.
    std::filesystem::remove(exchange);
    window.FormClose();  // a second close writes nothing again
    EXPECT_FALSE(std::filesystem::exists(exchange));
}

}  // namespace
