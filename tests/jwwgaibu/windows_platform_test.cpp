// The Windows side of the platform layer: the ANSI code page through the system's own
// converters (code page 932, as on the host's Japanese systems) and the file-system queries
// with UTF-16 names. Elsewhere this program holds no tests.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>  // GetACP

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ansi_codepage.h"
#include "platform/file_system.h"
#include "test_util.h"

namespace {

using jwwgaibu::platform::decodeAnsi;
using jwwgaibu::platform::encodeAnsi;
using jwwgaibu::platform::isRegularFile;
using jwwgaibu::platform::programFilePath;
using jwwgaibu::platform::removeFile;
using testutil::fromUtf8;
using testutil::toUtf8;

std::string encoded(std::u16string_view text) {
    std::string out;
    encodeAnsi(text, out);
    return out;
}

class AnsiCodePage932 : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetACP() != 932) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 932";
    }
};

struct RoundTripCase {
    const char* name;
    std::string_view bytes;
    std::u16string text;
};

TEST_F(AnsiCodePage932, DecodesAndEncodesBothWays) {
    const RoundTripCase cases[] = {
        {"ascii", "lc 1 2 3 4", u"lc 1 2 3 4"},
        {"kanji", "\x90\x7D\x96\xCA", u"図面"},
        // Trail bytes equal to the backslash must not be taken for one.
        {"backslash trail bytes", "\x83\x5C\x95\x5C\\", u"ソ表\\"},
        {"wave dash as Windows maps it", "\x81\x60", u"\uFF5E"},
        {"half-width katakana", "\xB1\xB2", u"\uFF71\uFF72"},
        {"circled digit (NEC row)", "\x87\x40", u"①"},
        {"full-width parentheses", "\x81\x69\x82\x53\x81\x6A", u"（４）"},
        {"line ends stay", "a\r\nb\n", u"a\r\nb\n"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAnsi(c.bytes), c.text);
        EXPECT_EQ(encoded(c.text), c.bytes);
    }
}

TEST_F(AnsiCodePage932, UndecodableBytesBecomeReplacementCharacters) {
    const struct {
        const char* name;
        std::string_view bytes;
        std::u16string text;
    } cases[] = {
        {"lead byte at the end", "ab\x82", u"ab\uFFFD"},
        // A lead byte before a line end must not swallow the line end.
        {"lead byte before LF", "x\x82\ny", u"x\uFFFD\ny"},
        {"lead byte before CR LF", "\x95\r\n", u"\uFFFD\r\n"},
        {"lead byte before blank", "\x82 1", u"\uFFFD 1"},
        {"good text around a bad byte", "\x90\x7D\x82\n\x96\xCA", u"図\uFFFD\n面"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUtf8(decodeAnsi(c.bytes)), toUtf8(c.text));
    }
}

TEST_F(AnsiCodePage932, LargeTextWithABadByteKeepsEverythingElse) {
    // Big texts are converted in pieces; a bad byte in one piece must not cost the others.
    std::string bytes = "\x82\n";
    std::u16string text = u"\uFFFD\n";
    for (int i = 0; i < 300000; ++i) {
        bytes += "\x90\x7D lc 1.5\r\n";
        text += u"図 lc 1.5\r\n";
    }
    bytes += "\x82";
    text += u"\uFFFD";
    EXPECT_TRUE(decodeAnsi(bytes) == text);
    std::string back;
    encodeAnsi(text.substr(2, text.size() - 3), back);
    EXPECT_TRUE(back == bytes.substr(2, bytes.size() - 3));
}

TEST_F(AnsiCodePage932, CharactersTheCodePageLacksBecomeQuestionMarks) {
    const struct {
        const char* name;
        std::u16string text;
        std::string_view bytes;
    } cases[] = {
        // No best-fit look-alikes: "é" is not "e", and the yen sign is not a backslash
        // (which would change a path or a command).
        {"accented letter", u"caf\u00E9", "caf?"},
        {"yen sign", u"\u00A5100", "?100"},
        {"hangul", u"\uD55C", "?"},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
        {"lone high surrogate",
         u"a\xD83D"
         u"b",
         "a?b"},
        {"lone low surrogate", u"\xDE00", "?"},
        {"pair between kanji", u"図\U00020B9F面", "\x90\x7D?\x96\xCA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoded(c.text), c.bytes);
    }
}

TEST_F(AnsiCodePage932, EncodingAppends) {
    std::string out = "hq";
    encodeAnsi(u"図", out);
    EXPECT_EQ(out, "hq\x90\x7D");
}

// A folder whose name holds Japanese characters and a blank, as the host's users have.
class WindowsFileSystem : public ::testing::Test {
protected:
    testutil::TempDir temp;
    std::filesystem::path folder = temp.path() / fromUtf8("図面 フォルダ");
    std::filesystem::path file = folder / fromUtf8("取り込み.txt");

    void SetUp() override {
        std::filesystem::create_directories(folder);
        testutil::writeBytes(file, "hq\r\n");
    }
};

TEST_F(WindowsFileSystem, RegularFilesOnly) {
    const std::u16string name = file.u16string();
    const struct {
        const char* what;
        std::u16string path;
        bool regular;
    } cases[] = {
        {"file in a Japanese folder", name, true},
        {"the folder", folder.u16string(), false},
        {"the folder with a final delimiter", folder.u16string() + u"\\", false},
        {"missing file", (folder / "missing.txt").u16string(), false},
        {"empty name", u"", false},
        // A NUL inside the name would silently name the file before it.
        {"NUL inside the name", name + std::u16string(1, u'\0') + u"x", false},
        {"device name", u"NUL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isRegularFile(c.path), c.regular);
    }
}

TEST_F(WindowsFileSystem, RemovesFilesButNotFolders) {
    EXPECT_FALSE(removeFile(folder.u16string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(removeFile(u""));
    EXPECT_TRUE(removeFile(file.u16string()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(removeFile(file.u16string()));
}

TEST(WindowsProgramFile, IsThisTestProgram) {
    const std::u16string path = programFilePath();
    const std::filesystem::path p(path);
    EXPECT_TRUE(p.is_absolute()) << toUtf8(path);
    EXPECT_EQ(p.filename().u16string(), u"windows_platform_test.exe");
    EXPECT_TRUE(isRegularFile(path));
}

}  // namespace

#endif  // _WIN32
