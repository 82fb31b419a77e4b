// The file queries and the Escape key probe behind MyFunc.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MyFunc.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;
using testutil::u16;

// A folder with a file, a sub-folder and (where the system allows) symbolic links to each.
class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::writeBytes(dir / "JWC_TEMP.TXT", "hq\r\n");
        testutil::writeBytes(dir.path() / fs::path(u8"\u56F3\u9762.txt"), "x");
        fs::create_directory(dir / "folder");
        std::error_code ec;
        fs::create_symlink(dir / "JWC_TEMP.TXT", dir / "link-to-file", ec);
        fs::create_directory_symlink(dir / "folder", dir / "link-to-folder", ec);
        fs::create_symlink(dir / "missing", dir / "dangling-link", ec);
        haveLinks = !ec;
    }

    std::u16string name(const std::string& leaf) const { return u16(dir / leaf); }

    TempDir dir;
    bool haveLinks = false;
};

TEST_F(FileHelpers, FileExistsSafeSeesOnlyFiles) {
    EXPECT_TRUE(FileExistsSafe(name("JWC_TEMP.TXT")));
    EXPECT_TRUE(FileExistsSafe(u16(dir.path() / fs::path(u8"\u56F3\u9762.txt"))));
    EXPECT_FALSE(FileExistsSafe(name("folder")));
    EXPECT_FALSE(FileExistsSafe(name("missing")));
    EXPECT_FALSE(FileExistsSafe(name("missing/JWC_TEMP.TXT")));
    EXPECT_FALSE(FileExistsSafe(u""));
    if (haveLinks) {
        EXPECT_TRUE(FileExistsSafe(name("link-to-file")));
        EXPECT_FALSE(FileExistsSafe(name("link-to-folder")));
        EXPECT_FALSE(FileExistsSafe(name("dangling-link")));
    }
}

TEST_F(FileHelpers, DeleteFileSafeTellsWhetherTheFileWentAway) {
    EXPECT_TRUE(DeleteFileSafe(name("JWC_TEMP.TXT")));
    EXPECT_FALSE(fs::exists(dir / "JWC_TEMP.TXT"));
    EXPECT_FALSE(DeleteFileSafe(name("JWC_TEMP.TXT")));  // already gone

    EXPECT_TRUE(DeleteFileSafe(u16(dir.path() / fs::path(u8"\u56F3\u9762.txt"))));
    EXPECT_FALSE(DeleteFileSafe(name("missing")));
    EXPECT_FALSE(DeleteFileSafe(u""));
    EXPECT_FALSE(DeleteFileSafe(name("folder")));  // folders are not deleted
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// Installs a probe for one test and always restores the platform's own afterwards.
class EscapeProbe : public ::testing::Test {
protected:
    void TearDown() override { SetEscapeProbe({}); }
};

TEST_F(EscapeProbe, EscapePressedAsksTheInstalledProbeEveryTime) {
    bool held = false;
    int asked = 0;
    SetEscapeProbe([&] {
        ++asked;
        return held;
    });
    EXPECT_FALSE(EscapePressed());
    held = true;
    EXPECT_TRUE(EscapePressed());
    held = false;
    EXPECT_FALSE(EscapePressed());  // a released key no longer counts
    EXPECT_EQ(asked, 3);
}

TEST_F(EscapeProbe, EmptyProbeRestoresThePlatformsOwn) {
    SetEscapeProbe([] { return true; });
    ASSERT_TRUE(EscapePressed());
    SetEscapeProbe({});
#ifndef _WIN32
    EXPECT_FALSE(EscapePressed());  // no key state to read outside Windows
#endif
}

}  // namespace
