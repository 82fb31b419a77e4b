// The main window's order of work, driven through a fake window.

#include "form_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

// Records what the flow asks of the window; its geometry is whatever was last set.
class FakeView final : public tovrek::FormView {
public:
    int left = -999, top = -999, width = -999, height = -999, memo = 161;
    std::vector<std::string> calls;
    tovrek::Summary summary;
    int summariesShown = 0;

    int windowLeft() const override { return left; }
    int windowTop() const override { return top; }
    int windowWidth() const override { return width; }
    int windowHeight() const override { return height; }
    int memoHeight() const override { return memo; }
    void setWindowLeft(int v) override { left = v, calls.push_back("left " + std::to_string(v)); }
    void setWindowTop(int v) override { top = v, calls.push_back("top " + std::to_string(v)); }
    void setWindowWidth(int v) override {
        width = v, calls.push_back("width " + std::to_string(v));
    }
    void setWindowHeight(int v) override {
        height = v, calls.push_back("height " + std::to_string(v));
    }
    void setMemoHeight(int v) override { memo = v, calls.push_back("memo " + std::to_string(v)); }
    void showSummary(const tovrek::Summary& s) override {
        summary = s;
        ++summariesShown;
        calls.push_back("summary");
    }
};

const std::string kBom = "\xEF\xBB\xBF";

class FormFlowTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    std::filesystem::path program = dir / "tovrek";
    std::filesystem::path exchange = dir / "JWC_TEMP.TXT";
    std::filesystem::path placement = dir / "tovrek.dat";
    tovrek::FormFlow flow{testutil::u16(program), u'.'};
    FakeView view;

    void runToClose(bool ok) {
        flow.runShowSteps(view);
        ok ? flow.Button1Click() : flow.Button2Click();
        flow.runCloseSteps(view);
    }
};

TEST_F(FormFlowTest, FirstRunWithoutFilesShowsDefaultsAndOkCreatesHq) {
    flow.runShowSteps(view);
    EXPECT_EQ(flow.AppPath, testutil::u16(dir.path()) +
                                std::u16string(1, std::filesystem::path::preferred_separator));
    EXPECT_EQ(flow.DatFile, testutil::u16(placement));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"left 50", "top 50", "width 320", "height 240",
                                                    "summary"}));
    EXPECT_FALSE(flow.OKflag);
    ASSERT_NE(flow.JG, nullptr);
    EXPECT_EQ(view.summary.memoLines.size(), 339u);
    EXPECT_EQ(view.summary.memoLines[18], u"図面Ｘサイズ：1189[mm]");
    EXPECT_EQ(view.summary.gridRows.size(), 100u);

    flow.Button1Click();
    flow.runCloseSteps(view);
    EXPECT_EQ(flow.JG, nullptr);
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
    EXPECT_EQ(testutil::readBytes(placement), kBom + "50\r\n50\r\n320\r\n240\r\n161\r\n");
}

TEST_F(FormFlowTest, OkAnswersHqInTheEncodingTheFileCameIn) {
    const struct {
        const char* name;
        std::string sent, answer;
    } cases[] = {
        {"Shift-JIS", "file=\x90\x7d\x96\xca.jww\r\nhk 30\r\n", "hq\r\n"},
        {"UTF-8 with mark", kBom + "file=\xE5\x9B\xB3\xE9\x9D\xA2.jww\r\n", kBom + "hq\r\n"},
        {"UTF-8 without mark", "hk 30\n", "hq\r\n"},
        {"empty", "", "hq\r\n"},
    };
    for (const auto& c : cases) {
        testutil::TempDir d;
        testutil::writeBytes(d / "JWC_TEMP.TXT", c.sent);
        tovrek::FormFlow f(testutil::u16(d / "tovrek"), u'.');
        FakeView v;
        f.runShowSteps(v);
        f.Button1Click();
        f.runCloseSteps(v);
        EXPECT_EQ(testutil::readBytes(d / "JWC_TEMP.TXT"), c.answer) << c.name;
    }
}

TEST_F(FormFlowTest, CancelLeavesTheExchangeFileAsItWasAndSavesThePlacement) {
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

TEST_F(FormFlowTest, OkAfterCancelChoiceIsWhatCounts) {
    testutil::writeBytes(exchange, "hk 30\r\n");
    flow.runShowSteps(view);
    flow.Button1Click();
    flow.Button2Click();
    flow.runCloseSteps(view);
    EXPECT_EQ(testutil::readBytes(exchange), "hk 30\r\n");
}

TEST_F(FormFlowTest, PlacementFileEdgeCases) {
    const struct {
        const char* name;
        std::string file;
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
    };
    for (const auto& c : cases) {
        testutil::TempDir d;
        testutil::writeBytes(d / "tovrek.dat", c.file);
        tovrek::FormFlow f(testutil::u16(d / "tovrek"), u'.');
        FakeView v;
        f.runShowSteps(v);
        std::vector<std::string> expected{"left 50", "top 50", "width 320", "height 240"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("summary");
        EXPECT_EQ(v.calls, expected) << c.name;
    }
}

TEST_F(FormFlowTest, SavedPlacementReadsBackToTheSameValues) {
    flow.runShowSteps(view);
    view.left = -1200, view.top = 33, view.width = 640, view.height = 480, view.memo = 200;
    flow.runCloseSteps(view);

    tovrek::FormFlow again(testutil::u16(program), u'.');
    FakeView restored;
    again.runShowSteps(restored);
    EXPECT_EQ(restored.left, -1200);
    EXPECT_EQ(restored.top, 33);
    EXPECT_EQ(restored.width, 640);
    EXPECT_EQ(restored.height, 480);
    EXPECT_EQ(restored.memo, 200);
}

TEST_F(FormFlowTest, PlacementFolderInTheWayIsLeftAloneAndDefaultsApply) {
    std::filesystem::create_directory(placement);
    runToClose(true);
    EXPECT_EQ(view.calls.front(), "left 50");
    EXPECT_TRUE(std::filesystem::is_directory(placement));
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n") << "the close goes on";
}

TEST_F(FormFlowTest, FilesBesideTheProgramNotInTheWorkingFolder) {
    testutil::TempDir elsewhere;
    testutil::writeBytes(elsewhere / "JWC_TEMP.TXT", "hk 45\r\n");
    testutil::writeBytes(elsewhere / "tovrek.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    testutil::writeBytes(exchange, "hk 30\r\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    runToClose(true);
    std::filesystem::current_path(previous);
    EXPECT_EQ(view.summary.memoLines[1], u"軸角：30°");
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"left 50", "top 50", "width 320", "height 240", "summary"}))
        << "the placement file in the working folder is not read";
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
    EXPECT_EQ(testutil::readBytes(elsewhere / "JWC_TEMP.TXT"), "hk 45\r\n");
    EXPECT_EQ(testutil::readBytes(elsewhere / "tovrek.dat"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    EXPECT_TRUE(std::filesystem::exists(placement));
}

TEST_F(FormFlowTest, ProgramWithExtensionUsesItsBaseName) {
    tovrek::FormFlow f(testutil::u16(dir / "Tovrek.exe"), u'.');
    f.runShowSteps(view);
    EXPECT_EQ(f.DatFile, testutil::u16(dir / "Tovrek.dat"));
}

TEST_F(FormFlowTest, ShowRunsOnceAndCloseOnlyAfterShow) {
    flow.runCloseSteps(view);  // closing before showing does nothing
    EXPECT_FALSE(std::filesystem::exists(placement));
    flow.runShowSteps(view);
    flow.runShowSteps(view);
    EXPECT_EQ(view.summariesShown, 1);
    flow.Button1Click();
    flow.runCloseSteps(view);
    std::filesystem::remove(exchange);
    flow.runCloseSteps(view);  // a second close writes nothing again
    EXPECT_FALSE(std::filesystem::exists(exchange));
}

}  // namespace
