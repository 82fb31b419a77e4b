// Faults around the window placement file: a full or read-only file system when it is
// saved, and names that are no regular file when it is read. The next run must find the
// complete file or none (and start from the defaults), and reading must never block.

#include <gtest/gtest.h>

#include <chrono>      // the watchdog
#include <filesystem>  // folder listings
#include <future>      // reads under a watchdog
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>     // open of the FIFO's writer end
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // close
#endif

#include "placement_file.h"
#include "scratch_mount.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

const tovrek::Placement kPlacement{-1920, 8, 640, 480, 200};

}  // namespace

#ifdef __linux__

TEST(PlacementFaults, FullFileSystemDeletesTheOldFile) {
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "small", "size=64k");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto path = dir / "small" / "tovrek.dat";
    ASSERT_TRUE(tovrek::writePlacementFile(testutil::u16(path), kPlacement));
    testutil::writeBytes(dir / "small" / "filler", std::string(1 << 20, 'x'));  // cut at 64k

    EXPECT_FALSE(tovrek::writePlacementFile(testutil::u16(path), {1, 2, 3, 4, 5}));
    EXPECT_EQ(testutil::folderEntries(dir / "small"), std::vector<std::string>{"filler"});
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(path)), std::nullopt);
}

TEST(PlacementFaults, AFailedSaveThroughALinkRemovesTheFileItPointsAt) {
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "small", "size=64k");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto link = dir / "tovrek.dat";
    fs::create_symlink(dir / "small" / "placement", link);
    ASSERT_TRUE(tovrek::writePlacementFile(testutil::u16(link), kPlacement));
    ASSERT_TRUE(fs::is_symlink(link));
    testutil::writeBytes(dir / "small" / "filler", std::string(1 << 20, 'x'));  // cut at 64k

    EXPECT_FALSE(tovrek::writePlacementFile(testutil::u16(link), {1, 2, 3, 4, 5}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testutil::folderEntries(dir / "small"), std::vector<std::string>{"filler"});
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(link)), std::nullopt);
}

TEST(PlacementFaults, ReadOnlyFileSystemKeepsTheOldFile) {
    // Neither replaced nor deletable: the old placement stays whole and is read next time.
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "ro", "size=64k");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto path = dir / "ro" / "tovrek.dat";
    ASSERT_TRUE(tovrek::writePlacementFile(testutil::u16(path), kPlacement));
    ASSERT_TRUE(mount.makeReadOnly());

    EXPECT_FALSE(tovrek::writePlacementFile(testutil::u16(path), {1, 2, 3, 4, 5}));
    EXPECT_EQ(testutil::folderEntries(dir / "ro"), std::vector<std::string>{"tovrek.dat"});
    const tovrek::PlacementItems old{-1920, 8, 640, 480, 200};
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(path)), old);
}

#endif  // __linux__

#ifndef _WIN32

TEST(PlacementFaults, NamesThatAreNoRegularFileReadAsNothingWithoutBlocking) {
    testutil::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.dat");
    for (const char* name : {"fifo.dat", "zero.dat"}) {
        SCOPED_TRACE(name);
        auto read = std::async(std::launch::async, [&] {
            return tovrek::readPlacementFile(testutil::u16(dir / name));
        });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "reading blocked";
            const int fd = open((dir / "fifo.dat").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
        EXPECT_EQ(read.get(), std::nullopt);
    }
}

#endif  // _WIN32
