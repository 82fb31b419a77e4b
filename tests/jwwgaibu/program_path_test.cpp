// The program file and its folder, where the exchange file and the placement file lie: the
// folder part of a name by the rules of Windows and of POSIX systems, and the running program.

#include <gtest/gtest.h>

#include <string>

#include "path_parts.h"
#include "test_util.h"
#include "tovrek_exchange_file.h"

namespace {

using jwwgaibu::PathStyle;

// A name, and the folder part of it on Windows and on a POSIX system.
struct FolderCase {
    std::u16string name, windowsFolder, posixFolder;
};

const FolderCase kFolderCases[] = {
    {u"C:\\Tools\\Tovrek.exe", u"C:\\Tools\\", u""},
    {u"C:/Tools/Tovrek.exe", u"C:/Tools/", u"C:/Tools/"},
    {u"C:\\Tools/sub\\Tovrek.exe", u"C:\\Tools/sub\\", u"C:\\Tools/"},  // both separators
    {u"C:/Tools\\Tovrek.exe", u"C:/Tools\\", u"C:/"},
    {u"C:Tovrek.exe", u"C:", u""},  // a drive's working folder
    {u"C:\\Tovrek.exe", u"C:\\", u""},
    {u"\\\\server\\share\\Tovrek.exe", u"\\\\server\\share\\", u""},  // UNC
    {u"\\\\?\\C:\\Tools\\Tovrek.exe", u"\\\\?\\C:\\Tools\\", u""},    // a long name's prefix
    {u"\\\\?\\UNC\\server\\share\\Tovrek.exe", u"\\\\?\\UNC\\server\\share\\", u""},
    {u"C:\\Tools\\", u"C:\\Tools\\", u""},  // ends in a separator: all of it is folder
    {u"/opt/tovrek/", u"/opt/tovrek/", u"/opt/tovrek/"},
    // Japanese names: 表 and ソ end in the byte 5C in code page 932, which is "\" there; the
    // UTF-16 text has no such byte to split at.
    {u"C:\\図面\\表示ソフト\\変換.exe", u"C:\\図面\\表示ソフト\\", u""},
    {u"/home/図面 作業/表示/変換", u"/home/図面 作業/表示/", u"/home/図面 作業/表示/"},
    {u"/opt/tovrek/tovrek", u"/opt/tovrek/", u"/opt/tovrek/"},
    {u"/opt/v1.2/tovrek", u"/opt/v1.2/", u"/opt/v1.2/"},
    {u"/opt/a\\b/tovrek", u"/opt/a\\b/", u"/opt/a\\b/"},
    {u"/opt/a\\tovrek", u"/opt/a\\", u"/opt/"},  // "\" is a character of a POSIX name
    {u"/opt/a:b/tovrek", u"/opt/a:b/", u"/opt/a:b/"},
    {u"/opt/a:tovrek", u"/opt/a:", u"/opt/"},
    {u"Tovrek.exe", u"", u""},
    {u"", u"", u""},
};

TEST(ProgramFolder, FolderPartByTheRulesOfEachSystem) {
    for (const FolderCase& c : kFolderCases) {
        SCOPED_TRACE(testutil::toUtf8(c.name));
        EXPECT_EQ(c.name.substr(0, jwwgaibu::fileNameStart(c.name, PathStyle::Windows)),
                  c.windowsFolder);
        EXPECT_EQ(c.name.substr(0, jwwgaibu::fileNameStart(c.name, PathStyle::Posix)),
                  c.posixFolder);
        EXPECT_EQ(tovrek::programFolder(c.name), jwwgaibu::kNativePathStyle == PathStyle::Windows
                                                     ? c.windowsFolder
                                                     : c.posixFolder);
    }
}

TEST(ProgramFolder, TheRunningProgramsFolderHoldsTheExchangeFile) {
    const std::u16string file = tovrek::programFile();
    ASSERT_FALSE(file.empty());
    const std::u16string folder = tovrek::programFolder();
    EXPECT_EQ(folder, tovrek::programFolder(file));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(file.substr(0, folder.size()), folder);
    EXPECT_NE(file.find(u"program_path_test", folder.size()), std::u16string::npos)
        << testutil::toUtf8(file);
    EXPECT_EQ(tovrek::exchangeFilePath(), folder + u"JWC_TEMP.TXT");
}

}  // namespace
