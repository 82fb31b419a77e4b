// Text files: decoding by byte-order mark or the ANSI code page, line framing, the UTF-8 and
// code page conversions, and the all-or-nothing writer.

#include <gtest/gtest.h>

#include <random>

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // geteuid
#endif

#include <algorithm>   // std::sort
#include <cstdlib>     // setenv, unsetenv
#include <filesystem>  // folder listings and permissions
#include <optional>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "platform/ansi_codepage.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "test_util.h"
#include "tovrek_unicode.h"

namespace fs = std::filesystem;
using jwwgaibu::platform::TextEncoding;
using testutil::fromUtf8;

namespace {

std::vector<std::u16string> linesOf(std::u16string_view text) {
    std::vector<std::u16string> lines;
    jwwgaibu::platform::forEachLine(text,
                                    [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

fs::path fixture(const std::string& name) {
    return fs::path(TOVREK_TEST_DATA) / "text_file" / name;
}

#ifndef _WIN32
// Sets TOVREK_ANSI_CODEPAGE for one scope (unset when value is null).
class CodePageSetting {
public:
    explicit CodePageSetting(const char* value) {
        if (const char* old = std::getenv("TOVREK_ANSI_CODEPAGE")) old_ = old;
        if (value) {
            setenv("TOVREK_ANSI_CODEPAGE", value, 1);
        } else {
            unsetenv("TOVREK_ANSI_CODEPAGE");
        }
    }
    ~CodePageSetting() {
        if (old_) {
            setenv("TOVREK_ANSI_CODEPAGE", old_->c_str(), 1);
        } else {
            unsetenv("TOVREK_ANSI_CODEPAGE");
        }
    }

private:
    std::optional<std::string> old_;
};

#endif

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

struct FixtureCase {
    const char* file;
    TextEncoding encoding;
    std::vector<std::u16string> lines;
};

TEST(LoadTextFile, FixturesDecodeByTheirMarkAndSplitIntoLines) {
    const FixtureCase cases[] = {
        // The trail bytes 5C stay inside their characters: no backslash appears.
        {"sjis_backslash_trail.txt",
         TextEncoding::Ansi,
         {fromUtf8("file=C:\\図面\\ソ表.jww"), u"hk 0", fromUtf8("表")}},
        {"utf8_bom.txt", TextEncoding::Utf8Bom, {fromUtf8("file=図面𠮷.jww"), u"hk 0"}},
        {"utf16le.txt", TextEncoding::Utf16LE, {fromUtf8("file=図面𠮷.jww"), u"hk 0"}},
        {"utf16be.txt", TextEncoding::Utf16BE, {fromUtf8("file=図面𠮷.jww"), u"hk 0"}},
        {"mixed_line_ends.txt", TextEncoding::Ansi, {u"a", u"b", u"c", u"", u"d"}},
        {"nul_character.txt", TextEncoding::Ansi, {u"ab", u"cd"}},
        {"odd_utf16.txt", TextEncoding::Utf16LE, {u"A\uFFFD"}},
        // 80, A0 and FD are characters of their own in code page 932, as on Windows.
        {"undecodable.txt",
         TextEncoding::Ansi,
         {u"x\u0080y\uF8F0z\uF8F1", u"\uFFFD w", u"v\uFFFD"}},
        {"empty.txt", TextEncoding::Ansi, {}},
        {"bom_only.txt", TextEncoding::Utf8Bom, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto loaded = jwwgaibu::platform::loadTextFile(testutil::u16(fixture(c.file)));
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->encoding, c.encoding);
        EXPECT_EQ(linesOf(loaded->text), c.lines);
    }
}

TEST(LoadTextFile, NulIsFoundAfterDecodingNotInTheBytes) {
    testutil::TempDir dir;
    // UTF-16 BE "A" (00 41) then a real NUL (00 00) then "B".
    testutil::writeBytes(dir / "f.txt", std::string("\xFE\xFF\0A\0\0\0B", 8));
    const auto loaded = jwwgaibu::platform::loadTextFile(testutil::u16(dir / "f.txt"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->text, u"A");
}

TEST(LoadTextFile, TextEndsAtTheFirstNulWhereverItIs) {
    testutil::TempDir dir;
    for (const std::size_t at : {0, 1, 63, 64, 65, 127, 128, 199}) {
        SCOPED_TRACE(at);
        std::string bytes = "\xFF\xFE";
        for (std::size_t i = 0; i < 200; ++i)
            bytes += i == at || i == 199 ? std::string(2, '\0') : std::string("a\0", 2);
        testutil::writeBytes(dir / "f.txt", bytes);
        const auto loaded = jwwgaibu::platform::loadTextFile(testutil::u16(dir / "f.txt"));
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->text, std::u16string(at, u'a'));
    }
}

TEST(ReadTextFile, LargeFilesArriveInPiecesOfWholeLines) {
    // Several megabytes in each encoding, with every kind of line end and a line longer
    // than a piece: the pieces are whole lines, together the text, cut at the first NUL.
    std::u16string text;
    for (int i = 0; text.size() < 3'000'000; ++i) {
        text += u"ch 0 0 1 0 \"" + fromUtf8("図面𠮷ソ表 ") + IntToText(i);
        text += i % 3 == 0 ? u"\r\n" : i % 3 == 1 ? u"\n" : u"\r";
        if (i == 1000) text += std::u16string(1'500'000, u'x') + u"\n";
    }
    const std::u16string afterNul = u"lost\r\n";
    const auto utf16 = [](std::u16string_view t, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t c : t) {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        return bytes;
    };
    std::string sjis;
    jwwgaibu::platform::encodeAnsi(text, sjis);
    const std::u16string ansiText = jwwgaibu::platform::decodeAnsi(sjis);  // 𠮷 became "?"
    const std::u16string withNul = text + u'\0' + afterNul;
    const struct {
        const char* name;
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"utf8", "\xEF\xBB\xBF" + tovrek::utf16ToUtf8(withNul), text},
        {"utf16le", utf16(withNul, true), text},
        {"utf16be", utf16(withNul, false), text},
        {"cp932", sjis + '\0' + "lost\r\n", ansiText},
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeBytes(dir / "big.txt", c.bytes);
        std::u16string joined;
        int pieces = 0;
        bool wholeLines = true;
        ASSERT_TRUE(jwwgaibu::platform::readTextFile(
            testutil::u16(dir / "big.txt"), [&](std::u16string_view piece) {
                ++pieces;
                if (!joined.empty() && joined.back() != u'\n') wholeLines = false;
                joined += piece;
            }));
        EXPECT_GT(pieces, 1);
        EXPECT_TRUE(wholeLines);
        EXPECT_TRUE(joined == c.expected) << joined.size() << " of " << c.expected.size();
    }
}

TEST(ReadTextFileLines, GivesTheLinesOfTheWholeText) {
    // Lines of ASCII alone are taken from the bytes, the others decoded: on random files
    // large enough for the fast decoding, mixing both with every line end, lead bytes
    // without their trail, bytes no encoding takes and a NUL, short lines and lines of many
    // sixteen-byte blocks, the lines must be those of the whole decoded text, and a line
    // given with its bytes must be those same characters, with bytes after it that may be
    // read (the address sanitizer checks that they can).
#ifndef _WIN32
    const CodePageSetting codePage("CP932");
#endif
    static const std::string_view kPieces[] = {
        "ab 12.5 -3 ",  "hk 0", "\t",   "\"x y", "=", "\x01", "\r\n", "\r\n", "\n", "\r",
        "\x82\xA0",      // a double-byte character of CP932 (the second byte is ASCII there)
        "\x82\x5C",      // ... whose trail byte is the backslash
        "\x82",          // a lead byte alone
        "\xE3\x81\x82",  // a character of UTF-8
        "\xE3\x81",      // ... cut short
        "\x80",         "\xA0", "\xFF", "\x7F"};
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    testutil::TempDir dir;
    const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE"};
    for (const std::string& mark : marks) {
        for (int round = 0; round < 3; ++round) {
            std::string bytes = mark;
            while (bytes.size() < 400'000) {
                const std::string_view piece = kPieces[pick(random)];
                // Round 1: nine line ends in ten left out, for lines of many blocks.
                const bool lineEnd = piece.find_first_of("\r\n") != piece.npos;
                if (round == 1 && lineEnd && random() % 10 != 0) continue;
                bytes += piece;
            }
            if (round == 2) bytes += std::string("ly1\r\n\0lost\r\n", 13);
            testutil::writeBytes(dir / "lines.txt", bytes);
            const std::u16string path = testutil::u16(dir / "lines.txt");

            const auto loaded = jwwgaibu::platform::loadTextFile(path);
            ASSERT_TRUE(loaded);
            std::vector<std::u16string> lines;
            std::size_t withBytes = 0;
            volatile unsigned afterSum = 0;  // kept, so that the reads are made
            const auto encoding = jwwgaibu::platform::readTextFileLines(
                path, [&](std::u16string_view line, std::string_view ascii) {
                    lines.emplace_back(line);
                    if (ascii.empty()) return;
                    ++withBytes;
                    ASSERT_EQ(ascii.size(), line.size());
                    for (std::size_t k = 0; k < line.size(); ++k)
                        ASSERT_EQ(static_cast<char16_t>(ascii[k]), line[k]);
                    unsigned after = 0;
                    for (std::size_t k = 0; k < jwwgaibu::platform::kLineBytesReadAhead; ++k)
                        after += static_cast<unsigned char>(ascii.data()[ascii.size() + k]);
                    afterSum = afterSum + after;
                });
            ASSERT_EQ(encoding, loaded->encoding);
            EXPECT_EQ(lines, linesOf(loaded->text)) << "mark of " << mark.size() << " bytes";
            if (mark.size() != 2) {
                EXPECT_GT(withBytes, 0u);
            }
        }
    }
}

TEST(LoadTextFile, RefusesWhatIsNotARegularFile) {
    testutil::TempDir dir;
    fs::create_directory(dir / "folder");
    std::vector<fs::path> paths = {dir / "missing.txt", dir / "folder"};
#ifndef _WIN32
    // A FIFO without a writer must neither block nor count as a file.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    paths.push_back(dir / "fifo");
#endif
    for (const fs::path& p : paths) {
        SCOPED_TRACE(p.string());
        EXPECT_FALSE(jwwgaibu::platform::loadTextFile(testutil::u16(p)).has_value());
        EXPECT_FALSE(jwwgaibu::platform::isRegularFile(testutil::u16(p)));
    }
    EXPECT_FALSE(jwwgaibu::platform::loadTextFile(u"").has_value());
}

TEST(FileSystem, MemoryPreparedForWritingKeepsWhatItHolds) {
    // Pages given ahead of their writing (fresh ones, some already written, a range that
    // begins and ends inside pages) keep every byte as it was.
    std::vector<unsigned char> bytes(3 << 20);
    for (std::size_t k = 0; k < bytes.size() / 2; ++k) bytes[k] = static_cast<unsigned char>(k * 7);
    jwwgaibu::platform::prepareForWriting(bytes.data() + 100, bytes.size() - 200);
    jwwgaibu::platform::prepareForWriting(bytes.data(), 0);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        ASSERT_EQ(bytes[k], k < bytes.size() / 2 ? static_cast<unsigned char>(k * 7) : 0) << k;
}

TEST(FileSystem, NameWithNulNamesNoFile) {
    testutil::TempDir dir;
    testutil::writeBytes(dir / "a", "x");
    // Cut at the NUL, the name would be that of the existing file.
    const std::u16string name = testutil::u16(dir / "a") + std::u16string(1, u'\0') + u"b";
    EXPECT_FALSE(jwwgaibu::platform::isRegularFile(name));
    EXPECT_FALSE(jwwgaibu::platform::removeFile(name));
    EXPECT_FALSE(jwwgaibu::platform::loadTextFile(name).has_value());
    EXPECT_TRUE(fs::exists(dir / "a"));
}

TEST(FileSystem, ProgramFilePathNamesThisTestProgram) {
    const std::u16string path = jwwgaibu::platform::programFilePath();
    EXPECT_TRUE(jwwgaibu::platform::isRegularFile(path));
    EXPECT_NE(testutil::toUtf8(path).find("text_file_test"), std::string::npos);
}

// ---- Line framing ----------------------------------------------------------------------------

TEST(ForEachLine, LineEnds) {
    const struct {
        std::u16string_view text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", {}},
        {u"\r\n", {u""}},
        {u"\n\n", {u"", u""}},
        {u"\r\r\n", {u"", u""}},  // CR alone, then CR LF as one line end
        {u"\n\r", {u"", u""}},    // LF CR is two line ends
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\r\n\r\nb\n", {u"a", u"", u"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testutil::toUtf8(c.text));
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

// ---- UTF-8 and UTF-16 ------------------------------------------------------------------------

TEST(Unicode, InvalidUtf8BecomesReplacementCharacters) {
    const struct {
        std::string_view bytes;
        std::u16string text;
    } cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},                                      // stray trail byte
        {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE3\x81", u"\uFFFD"},                            // cut short at the end
        {"\xE3\x81"
         "a",
         u"\uFFFDa"},  // cut short by an ASCII byte
        {"\xFF", u"\uFFFD"},
        {"\xE3\x81\x82", u"\u3042"},
        {"\xF0\xA0\xAE\xB7", u"\U00020BB7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(tovrek::utf8ToUtf16(c.bytes), c.text);
    }
}

TEST(Unicode, LoneSurrogatesAreWrittenAsReplacementCharacters) {
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"\U00020BB7", "\xF0\xA0\xAE\xB7"},
        {std::u16string(1, char16_t(0xD842)), "\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xDFB7), u'a'},
         "\xEF\xBF\xBD"
         "a"},
        {std::u16string{char16_t(0xDFB7), char16_t(0xD842)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"\u00E9\u3042", "\xC3\xA9\xE3\x81\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(tovrek::utf16ToUtf8(c.text), c.bytes);
    }
}

#ifndef _WIN32  // iconv and its setting; the Windows converters have tests of their own

// ---- The ANSI code page ----------------------------------------------------------------------

TEST(AnsiCodePage, EncodesCp932AndReplacesWhatItLacks) {
    const CodePageSetting setting(nullptr);  // the default
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {fromUtf8("ソ表"), "\x83\x5C\x95\x5C"},
        {u"\\~", "\\~"},
        {u"\uFF5E", "\x81\x60"},
        // One-way mappings of iconv would read back as other characters ("\", "~").
        {u"C:\u00A5a", "C:?a"},
        {u"\u203E\u2212\u301C\u00A2", "????"},           // full-width tilde, as Windows maps it
        {u"a\U00020BB7b", "a?b"},                        // a surrogate pair is one character
        {std::u16string{u'a', char16_t(0xD842)}, "a?"},  // a lone surrogate at the end
        {std::u16string{char16_t(0xDC00), u'\uD55C'}, "??"},  // lone low surrogate, Hangul
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testutil::toUtf8(c.text));
        std::string out = "prefix:";
        jwwgaibu::platform::encodeAnsi(c.text, out);
        EXPECT_EQ(out, "prefix:" + c.bytes);
    }
}

TEST(AnsiCodePage, SettingNamesTheEncodingAndUnknownNamesFallBack) {
    const struct {
        const char* setting;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"ISO-8859-1", "\xE9", u"\u00E9"},
        {"no-such-encoding", "\x95\x5C", fromUtf8("表")},
        {"", "\x95\x5C", fromUtf8("表")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const CodePageSetting setting(c.setting);
        EXPECT_EQ(jwwgaibu::platform::decodeAnsi(c.bytes), c.text);
        std::string out;
        jwwgaibu::platform::encodeAnsi(c.text, out);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(AnsiCodePage, LargeTextsWithErrorsDecodeCompletely) {
    // Errors spread through a large text must each cost one character, not the rest.
    std::string bytes;
    std::u16string expected;
    for (int i = 0; i < 100000; ++i) {
        bytes +=
            "\x95\x5C"
            "a\x81 ";  // a lead byte without its trail byte
        expected += fromUtf8("表") + u"a\uFFFD ";
    }
    EXPECT_EQ(jwwgaibu::platform::decodeAnsi(bytes), expected);
    std::string encoded;
    std::u16string unencodable;
    for (int i = 0; i < 100000; ++i) unencodable += u"\uD55C\u3042";
    jwwgaibu::platform::encodeAnsi(unencodable, encoded);
    std::string expectedBytes;
    for (int i = 0; i < 100000; ++i) expectedBytes += "?\x82\xA0";
    EXPECT_EQ(encoded, expectedBytes);
}

TEST(AnsiCodePage, LargeTextsDecodeAsSmallOnesDo) {
    // Large texts take a faster route than small ones; on any bytes both must agree. Pieces
    // cut after LF (never part of a two-byte character) decode the small way.
    std::mt19937 random(932);
    for (const char* setting : {"CP932", "CP1252", "EUC-KR"}) {
        SCOPED_TRACE(setting);
        const CodePageSetting codePage(setting);
        std::string bytes;
        while (bytes.size() < 600 * 1024) {
            const unsigned r = random();
            bytes += static_cast<char>(r % 7 == 0 ? '\n' : r % 3 == 0 ? 0x40 + r % 60 : r >> 8);
        }
        bytes += '\x95';  // a lead byte at the very end
        std::u16string small;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t lf = bytes.find('\n', start);
            const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
            small +=
                jwwgaibu::platform::decodeAnsi(std::string_view(bytes).substr(start, end - start));
            start = end;
        }
        EXPECT_TRUE(jwwgaibu::platform::decodeAnsi(bytes) == small);
    }
}

#endif

// ---- Writing ---------------------------------------------------------------------------------

TEST(TextFileWriter, WritesEveryLineWithCrLfInTheChosenEncoding) {
    testutil::TempDir dir;
    const struct {
        bool utf8;
        std::string bytes;
    } cases[] = {
        {true, "\xEF\xBB\xBF\xE8\xA1\xA8\r\n\r\nb\r\n"},
        {false, "\x95\x5C\r\n\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto path = dir / "out.txt";
        jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), c.utf8);
        writer.writeLine(fromUtf8("表"));
        writer.writeLine(u"");
        writer.write(u"b");
        writer.endLine();
        EXPECT_TRUE(writer.commit());
        EXPECT_EQ(testutil::readBytes(path), c.bytes);
        EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"out.txt"});
    }
}

TEST(TextFileWriter, CrLfAndNulInsideALineAreLeftOut) {
    testutil::TempDir dir;
    const auto path = dir / "out.txt";
    jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), false);
    writer.writeLine(std::u16string(u"a\rb\nc\r\nd\0e", 10));
    writer.write(u"\n");
    writer.endLine();
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(testutil::readBytes(path), "abcde\r\n\r\n");
}

TEST(TextFileWriter, LargeOutputSurvivesChunking) {
    // Enough lines for many chunks, with surrogate pairs everywhere a chunk could end.
    testutil::TempDir dir;
    const auto path = dir / "big.txt";
    const std::u16string line = u"\U00020BB7\u3042x\U00020BB7";
    std::string expected = "\xEF\xBB\xBF";
    {
        jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), true);
        for (int i = 0; i < 200000; ++i) {
            writer.writeLine(line);
            expected += tovrek::utf16ToUtf8(line) + "\r\n";
        }
        EXPECT_TRUE(writer.commit());
    }
    EXPECT_EQ(testutil::readBytes(path), expected);
}

// Lines are encoded as their parts come, ASCII straight to its bytes: random lines of every
// kind of character (controls, CR, LF and NUL among them, kana and kanji, characters the code
// page lacks, surrogate pairs and lone halves), each written in random parts cut anywhere,
// inside a pair too, give the bytes of each whole line encoded at once.
TEST(TextFileWriter, LinesWrittenInPartsAreTheirWholeTextEncoded) {
    constexpr char16_t kCharacters[] = {
        u'a',      u'Z',      u'0',      u' ',    u'"',      u'~',      u'\x7F',   u'\t',
        u'\r',     u'\n',     u'\0',     u'\x1B', u'\u00E9', u'\u3042', u'\u6F22', u'\uFF71',
        u'\u2460', u'\u00A5', u'\u0101', 0xD842,  0xDFB7,    0xDC00};
    std::mt19937 random(932);
    testutil::TempDir dir;
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        const auto path = dir / "parts.txt";
        std::string expected = utf8 ? "\xEF\xBB\xBF" : "";
        {
            jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), utf8);
            for (int line = 0; line < 3000; ++line) {
                std::u16string text;
                const int length = static_cast<int>(random() % 60);
                for (int k = 0; k < length; ++k) {
                    // Mostly printable ASCII, as command lines are.
                    text += random() % 3 != 0 ? static_cast<char16_t>(u' ' + random() % 95)
                                              : kCharacters[random() % std::size(kCharacters)];
                }
                std::u16string cleaned;
                for (const char16_t c : text)
                    if (c != u'\r' && c != u'\n' && c != u'\0') cleaned += c;
                if (utf8) {
                    expected += tovrek::utf16ToUtf8(cleaned);
                } else {
                    jwwgaibu::platform::encodeAnsi(cleaned, expected);
                }
                expected += "\r\n";
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t part = 1 + random() % 12;
                    writer.write(std::u16string_view(text).substr(at, part));
                    at += part;
                }
                writer.endLine();
            }
            EXPECT_TRUE(writer.commit());
        }
        ASSERT_EQ(testutil::readBytes(path), expected);
    }
}

TEST(TextFileWriter, ReplacesAnExistingFileAndKeepsItsPermissions) {
    testutil::TempDir dir;
    const auto path = dir / "out.txt";
    testutil::writeBytes(path, "old content that is longer than the new one\r\n");
#ifndef _WIN32
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), false);
    writer.writeLine(u"new");
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(testutil::readBytes(path), "new\r\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST(TextFileWriter, WithoutCommitTheTargetStaysAsItWas) {
    testutil::TempDir dir;
    const auto path = dir / "out.txt";
    testutil::writeBytes(path, "old\r\n");
    {
        jwwgaibu::platform::TextFileWriter writer(testutil::u16(path), false);
        writer.writeLine(u"new");
    }
    EXPECT_EQ(testutil::readBytes(path), "old\r\n");
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(ReplacingFile, WritesTheBytesAsGivenOnlyOnCommit) {
    testutil::TempDir dir;
    const auto path = dir / "picture.bin";
    testutil::writeBytes(path, "old");
    const std::string bytes("\x89PNG\r\n\x1A\n\0tail", 13);
    {
        jwwgaibu::platform::ReplacingFile file(testutil::u16(path));
        EXPECT_TRUE(file.write(bytes.substr(0, 5)));
        EXPECT_TRUE(file.write(bytes.substr(5)));
        EXPECT_EQ(testutil::readBytes(path), "old");  // nothing replaced before the commit
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(testutil::readBytes(path), bytes);
    {
        jwwgaibu::platform::ReplacingFile file(testutil::u16(path));
        EXPECT_TRUE(file.write("half a pict"));
        file.abandon();
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(testutil::readBytes(path), bytes);
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"picture.bin"});
}

// Two saves of one file at once: the second's cleanup of left temporaries must not take the
// first one's, which is held until its rename, so both complete.
TEST(ReplacingFile, AnotherSaveLeavesARunningSavesTemporaryAlone) {
    testutil::TempDir dir;
    const auto path = dir / "JWC_TEMP.TXT";
    testutil::writeBytes(path, "host");
    jwwgaibu::platform::ReplacingFile first(testutil::u16(path));
    ASSERT_TRUE(first.write("first"));
    {
        jwwgaibu::platform::ReplacingFile second(testutil::u16(path));
        ASSERT_TRUE(second.write("second"));
        ASSERT_TRUE(second.commit());
    }
    EXPECT_EQ(testutil::readBytes(path), "second");
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(testutil::readBytes(path), "first");
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// After a failure the target goes only while it is the file the failed save found there (the
// host's own, not to be taken for an answer): an answer another save completed meanwhile
// stays, and so does a file put there by anyone else.
TEST(ReplacingFile, AFailedSaveRemovesTheHostsFileButNeverAnotherSavesAnswer) {
    testutil::TempDir dir;
    const auto path = dir / "JWC_TEMP.TXT";
    {
        testutil::writeBytes(path, "host");
        jwwgaibu::platform::ReplacingFile failing(testutil::u16(path));
        ASSERT_TRUE(failing.write("part of an answer"));
        EXPECT_TRUE(failing.removeTargetAfterFailure());
        EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{});
    }
    {
        testutil::writeBytes(path, "host");
        jwwgaibu::platform::ReplacingFile failing(testutil::u16(path));
        ASSERT_TRUE(failing.write("part of an answer"));
        {
            jwwgaibu::platform::ReplacingFile other(testutil::u16(path));
            ASSERT_TRUE(other.write("another answer"));
            ASSERT_TRUE(other.commit());
        }
        EXPECT_FALSE(failing.removeTargetAfterFailure());
        EXPECT_EQ(testutil::readBytes(path), "another answer");
        EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    }
    {
        fs::remove(path);  // no file at the start: whatever comes later is not this save's
        jwwgaibu::platform::ReplacingFile failing(testutil::u16(path));
        ASSERT_TRUE(failing.write("part of an answer"));
        testutil::writeBytes(path, "someone else's");
        EXPECT_FALSE(failing.removeTargetAfterFailure());
        EXPECT_EQ(testutil::readBytes(path), "someone else's");
        EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    }
}

TEST(TextFileWriter, FailsCleanlyWhereNoFileCanBeWritten) {
    testutil::TempDir dir;
    fs::create_directory(dir / "folder");
    testutil::writeBytes(dir / "folder" / "inside.txt", "x");
    std::vector<std::u16string> targets = {
        testutil::u16(dir / "missing" / "out.txt"),  // a folder that does not exist
        testutil::u16(dir / "folder"),               // a folder in the file's place
        testutil::u16(dir.path()) + u"/",            // a name that ends in a separator
        u"",
    };
#ifndef _WIN32
    if (geteuid() != 0) {
        // Permissions stop only users other than root.
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        targets.push_back(testutil::u16(dir / "locked" / "out.txt"));
    }
#endif
    for (const auto& target : targets) {
        SCOPED_TRACE(testutil::toUtf8(target));
        jwwgaibu::platform::TextFileWriter writer(target, true);
        writer.writeLine(u"line");
        EXPECT_FALSE(writer.commit());
        EXPECT_FALSE(writer.ok());
    }
    // Nothing was left behind, and the folder in the file's place is untouched.
    std::vector<std::string> expected = {"folder"};
#ifndef _WIN32
    if (geteuid() != 0) expected.push_back("locked");
#endif
    EXPECT_EQ(testutil::folderEntries(dir.path()), expected);
    EXPECT_EQ(testutil::folderEntries(dir / "folder"), std::vector<std::string>{"inside.txt"});
}
