// The window placement file: parsing, reading, writing and the names beside the program.

#include "placement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test_util.h"

namespace tovrek {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// PlacementItems. The items print in the order of the file's lines, with a dash for one that has
// no value: {1, 2, 3, 0, nullopt} comes out as 1 2 3 0 and a dash.
void PrintTo(const PlacementItems& items, std::ostream* os) {
    for (const auto& item : {items.left, items.top, items.width, items.height, items.memoHeight})
        *os << (item ? std::to_string(*item) : std::string("-")) << ' ';
}
}  // namespace tovrek

namespace {

using tovrek::Placement;
using tovrek::PlacementItems;

TEST(PlacementText, EachLineGivesItsItem) {
    const struct {
        const char* name;
        std::u16string text;
        // An item stays empty when its line is not there, but is 0 when the line is there and
        // holds no number. With 1, 2, 3 and abc, the fourth item is 0 and the fifth is nullopt. A
        // line end closes its line without opening another, so 10, 20 and 500, each ended, give
        // three items and no fourth 0.
        PlacementItems items;
    } cases[] = {
        {"empty file", u"", {}},
        {"three lines", u"10\r\n20\r\n500\r\n", {10, 20, 500, std::nullopt, std::nullopt}},
        {"all five", u"1\r\n2\r\n3\r\n4\r\n5\r\n", {1, 2, 3, 4, 5}},
        {"fourth not a number", u"1\r\n2\r\n3\r\nabc\r\n", {1, 2, 3, 0, std::nullopt}},
        {"empty lines give 0", u"\r\n\r\n7", {0, 0, 7, std::nullopt, std::nullopt}},
        {"lines after the fifth ignored", u"1\n2\n3\n4\n5\n6\n7\n", {1, 2, 3, 4, 5}},
        {"LF, CR and CR LF alike", u"1\n2\r3\r\n4", {1, 2, 3, 4, std::nullopt}},
        {"last line without end",
         u"-1280\r\n-20",
         {-1280, -20, std::nullopt, std::nullopt, std::nullopt}},
        {"trailing blank is not a number",
         u"42 \r\n",
         {0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"beyond 32 bits",
         u"99999999999\r\n",
         {0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(tovrek::parsePlacementText(c.text), c.items) << c.name;
}

TEST(PlacementFile, WritesFiveLinesAsUtf8WithMarkAndReadsThemBack) {
    testutil::TempDir dir;
    const auto path = dir / "tovrek.dat";
    const Placement p{-1280, -20, 504, 244, 161};
    EXPECT_TRUE(tovrek::writePlacementFile(testutil::u16(path), p));
    EXPECT_EQ(testutil::readBytes(path), "\xEF\xBB\xBF-1280\r\n-20\r\n504\r\n244\r\n161\r\n");
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(path)),
              (PlacementItems{-1280, -20, 504, 244, 161}));
}

TEST(PlacementFile, ReplacesAnExistingFile) {
    testutil::TempDir dir;
    const auto path = dir / "tovrek.dat";
    // The old file has to be longer than the new one: 8 lines of 3 bytes are 24 bytes, against 3 +
    // 15 = 18 for the mark and five lines. Writing over it without cutting it short would leave
    // old lines at the end.
    testutil::writeBytes(path, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    EXPECT_TRUE(tovrek::writePlacementFile(testutil::u16(path), {9, 8, 7, 6, 5}));
    // The mark is a literal of its own because a hex escape takes in every hex digit after it:
    // written together, the 9 would become part of the last escape.
    EXPECT_EQ(testutil::readBytes(path),
              "\xEF\xBB\xBF"
              "9\r\n8\r\n7\r\n6\r\n5\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing but the placement file is left in the folder";
}

TEST(PlacementFile, ReadsOtherEncodings) {
    testutil::TempDir dir;
    const struct {
        const char* name;
        // The UTF-16 case gives its length, 2 bytes of mark and 5 characters of 2 bytes, because
        // the string would otherwise end at the first zero byte. Its literal is split so that no
        // digit follows \0 and turns it into a longer octal escape.
        std::string bytes;
    } cases[] = {
        {"no mark", "10\n20\n"},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "10\n20\n"},
        {"UTF-16 LE mark", std::string("\xFF\xFE"
                                       "1\0"
                                       "0\0\n\0"
                                       "2\0"
                                       "0\0",
                                       12)},
    };
    for (const auto& c : cases) {
        const auto path = dir / "p.dat";
        testutil::writeBytes(path, c.bytes);
        EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(path)),
                  (PlacementItems{10, 20, std::nullopt, std::nullopt, std::nullopt}))
            << c.name;
    }
}

TEST(PlacementFile, MissingFileOrFolderReadsAsNothing) {
    testutil::TempDir dir;
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(dir / "absent.dat")), std::nullopt);
    std::filesystem::create_directory(dir / "folder.dat");
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(dir / "folder.dat")), std::nullopt);
    EXPECT_EQ(tovrek::readPlacementFile(u""), std::nullopt);
}

TEST(PlacementFile, FailedWriteLeavesNoFile) {
    testutil::TempDir dir;
    const auto inMissingFolder = dir / "missing" / "tovrek.dat";
    EXPECT_FALSE(tovrek::writePlacementFile(testutil::u16(inMissingFolder), {1, 2, 3, 4, 5}));
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder));

    // Here the folder exists but the name is taken by a folder, so the write fails at the name
    // itself.
    const auto folder = dir / "tovrek.dat";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(tovrek::writePlacementFile(testutil::u16(folder), {1, 2, 3, 4, 5}));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "a folder of that name is kept";
}

// The folder part itself is tested with the library (tovrek::programFolder): the name the
// extension is looked for in begins after it.
TEST(ProgramNames, PlacementFileFromTheProgramFile) {
    // The two results differ where a backslash stands before the last dot. In C:\v1.2\Tovrek,
    // Windows sees a folder v1.2 and a name without extension, so .dat is added; elsewhere the
    // backslash is an ordinary character, .2\Tovrek counts as the extension, and C:\v1.dat is
    // left. Only the last extension goes: x.tar.gz becomes x.tar.dat.
    const struct {
        std::u16string program, windowsDatFile, posixDatFile;
    } cases[] = {
        {u"/opt/tovrek/tovrek", u"/opt/tovrek/tovrek.dat", u"/opt/tovrek/tovrek.dat"},
        {u"/opt/tovrek/Tovrek.exe", u"/opt/tovrek/Tovrek.dat", u"/opt/tovrek/Tovrek.dat"},
        {u"/opt/tovrek/x.tar.gz", u"/opt/tovrek/x.tar.dat", u"/opt/tovrek/x.tar.dat"},
        {u"/opt/v1.2/tovrek", u"/opt/v1.2/tovrek.dat", u"/opt/v1.2/tovrek.dat"},
        {u"/home/図面 作業/変換", u"/home/図面 作業/変換.dat", u"/home/図面 作業/変換.dat"},
        {u"tovrek", u"tovrek.dat", u"tovrek.dat"},
        {u"C:\\v1.2\\Tovrek", u"C:\\v1.2\\Tovrek.dat", u"C:\\v1.dat"},
        {u"C:\\表示ソフト\\変換.exe", u"C:\\表示ソフト\\変換.dat", u"C:\\表示ソフト\\変換.dat"},
        {u"\\\\server\\v1.2\\Tovrek", u"\\\\server\\v1.2\\Tovrek.dat", u"\\\\server\\v1.dat"},
        {u"C:Tovrek.exe", u"C:Tovrek.dat", u"C:Tovrek.dat"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        const std::u16string& datFile = c.windowsDatFile;
#else
        const std::u16string& datFile = c.posixDatFile;
#endif
        EXPECT_EQ(tovrek::placementFileName(c.program), datFile) << testutil::toUtf8(c.program);
    }
}

}  // namespace
