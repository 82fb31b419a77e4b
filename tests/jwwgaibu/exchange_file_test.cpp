// The exchange file operations: OpenTempFile's framing and MojiCode, the output buffer's
// growth, and SaveTempFile's lines, joins, encodings and failures.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>        // SIGXFSZ
#include <sys/resource.h>  // setrlimit
#include <unistd.h>        // geteuid
#endif

#include <algorithm>   // std::sort
#include <cstdlib>     // std::exit
#include <filesystem>  // folder listings
#include <functional>  // the calls of a case
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "test_util.h"

namespace fs = std::filesystem;
using testutil::fromUtf8;

namespace {

// The data folder comes from the TOVREK_TEST_DATA macro, which the build has to define. Files
// found here are inputs only; a test that saves over its input copies the fixture into a temporary
// folder first.
fs::path fixture(const std::string& name) {
    return fs::path(TOVREK_TEST_DATA) / "text_file" / name;
}

// "e" and the last digit of i: entries that tell their place.
std::u16string numbered(int i) {
    // Entries ten places apart are equal: numbered(0) and numbered(1000) both give "e0". A check
    // through this helper therefore tells a neighbouring slot apart, but not one that is off by a
    // multiple of ten.
    std::u16string s = u"e";
    s += static_cast<char16_t>(u'0' + i % 10);
    return s;
}

// One SendMem per element, in order. The order matters to the save tests, because whether an entry
// is joined depends on the one directly before it.
void queue(TJGdata& d, const std::vector<std::u16string>& entries) {
    for (const auto& e : entries) d.SendMem(e);
}

}  // namespace

// ---- Reading ---------------------------------------------------------------------------------

TEST(OpenTempFile, EncodingDecidesMojiCodeAndRecordsReachTheReader) {
    using E = tovrek::FileEncoding;
    // MojiCode is true only where a UTF-8 mark was found: the UTF-16 files decode the same name,
    // surrogate pair included, and still leave it false. The mark alone is enough, so bom_only.txt
    // gives true with zero lines, while an empty file counts as Ansi. In the first file ソ and 表
    // have 0x5C, the backslash, as their second byte, and must not be split there.
    const struct {
        const char* file;
        bool mojiCode;
        std::u16string zumenFile;
        E encoding;  // and the status: lines read, lines no record rule took
        int lines;
        int notTaken;
    } cases[] = {
        {"sjis_backslash_trail.txt", false, fromUtf8("C:\\図面\\ソ表.jww"), E::Ansi, 3, 1},
        {"utf8_bom.txt", true, fromUtf8("図面𠮷.jww"), E::Utf8WithMark, 2, 0},
        {"utf16le.txt", false, fromUtf8("図面𠮷.jww"), E::Utf16LE, 2, 0},
        {"utf16be.txt", false, fromUtf8("図面𠮷.jww"), E::Utf16BE, 2, 0},
        {"mixed_line_ends.txt", false, u"", E::Ansi, 5, 5},
        {"empty.txt", false, u"", E::Ansi, 0, 0},
        {"bom_only.txt", true, u"", E::Utf8WithMark, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TJGdata d;
        // The return value is false for a successful read too, so it says nothing about the
        // outcome; LastOpenStatus does.
        EXPECT_FALSE(d.OpenTempFile(testutil::u16(fixture(c.file))));
        EXPECT_EQ(d.MojiCode, c.mojiCode);
        EXPECT_EQ(d.ZumenFile, c.zumenFile);
        const tovrek::OpenStatus& status = d.LastOpenStatus();
        EXPECT_EQ(status.result, tovrek::OpenResult::Read);
        EXPECT_EQ(status.encoding, c.encoding);
        EXPECT_EQ(status.lines, c.lines);
        EXPECT_EQ(status.linesNotTaken, c.notTaken);
    }
}

TEST(OpenTempFile, NothingIsAppliedWithoutAReadableFile) {
    using R = tovrek::OpenResult;
    testutil::TempDir dir;
    fs::create_directory(dir / "folder");
    // An empty name counts as a file that does not exist, while a folder exists but cannot be read
    // as a file, hence the two different results.
    std::vector<std::pair<std::u16string, R>> names = {
        {u"", R::NoSuchFile},
        {testutil::u16(dir / "missing.txt"), R::NoSuchFile},
        {testutil::u16(dir / "folder"), R::Unreadable}};
#ifndef _WIN32
    if (geteuid() != 0) {  // root reads any file
        testutil::writeBytes(dir / "locked.txt", "hk 5\r\n");
        fs::permissions(dir / "locked.txt", fs::perms::none);
        names.emplace_back(testutil::u16(dir / "locked.txt"), R::Unreadable);
    }
#endif
    for (const auto& [name, result] : names) {
        SCOPED_TRACE(testutil::toUtf8(name));
        TJGdata d;
        d.MojiCode = true;  // cleared at the start of every read
        // A good read first leaves MojiCode true, the encoding Utf8WithMark and two lines in the
        // status. The checks after the failed open would show any of these carried over.
        d.OpenTempFile(testutil::u16(fixture("utf8_bom.txt")));
        d.OpenTempFile(name);
        EXPECT_FALSE(d.MojiCode);
        EXPECT_EQ(d.LastOpenStatus().result, result);
        EXPECT_EQ(d.LastOpenStatus().encoding, tovrek::FileEncoding::None);
        EXPECT_EQ(d.LastOpenStatus().lines, 0);
        // A second object is needed because d already holds the records of the good file. Had the
        // locked file been read, its "hk 5" would make Jikukaku 5 here instead of 0.
        TJGdata fresh;
        fresh.OpenTempFile(name);
        EXPECT_EQ(fresh.Jikukaku, 0.0);
        EXPECT_EQ(fresh.EntN, 0);
    }
    EXPECT_EQ(TJGdata().LastOpenStatus().result, R::NotOpened);
}

TEST(OpenTempFile, LinesBeforeANulApplyAndNothingAfterIt) {
    testutil::TempDir dir;
    // The explicit length carries the bytes behind the embedded NUL into the string; built from
    // the bare literal, it would end at "hk 7". Each hk replaces the value before it, so a final 7
    // shows that the line cut by the NUL still applied and that "hk 9" was not reached.
    testutil::writeBytes(dir / "f.txt", std::string("hk 5\r\nhk 7\0\r\nhk 9\r\n", 20));
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "f.txt"));
    EXPECT_EQ(d.Jikukaku, 7.0);
}

TEST(OpenTempFile, EveryLineEndSplitsTheSameWay) {
    testutil::TempDir dir;
    // Four line records, one per line, with every kind of line end and none at the end.
    testutil::writeBytes(dir / "f.txt", "0 0 1 1\r0 0 2 2\n0 0 3 3\r\n0 0 4 4");
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "f.txt"));
    // Four records mean that a lone CR, a lone LF and the CRLF pair each ended a line. The x2 of 4
    // in the last one shows that a final line without a line end still counts. The assertion also
    // guards the index 3 below.
    ASSERT_EQ(d.EntLineN, 4);
    EXPECT_EQ(d.EntLine[3].x2, 4.0);
}

TEST(OpenTempFile, ASecondFileAppliesOnTopOfTheFirst) {
    testutil::TempDir dir;
    testutil::writeBytes(dir / "a.txt", "hk 5\r\n0 0 1 1\r\n");
    testutil::writeBytes(dir / "b.txt", "0 0 2 2\r\n");
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "a.txt"));
    d.OpenTempFile(testutil::u16(dir / "b.txt"));
    // The second file has no hk line, so the 5 from the first must survive: opening does not reset
    // what was read before. Line records are appended, which puts the one from b.txt at index 1.
    EXPECT_EQ(d.Jikukaku, 5.0);
    ASSERT_EQ(d.EntLineN, 2);
    EXPECT_EQ(d.EntLine[1].x2, 2.0);
}

// ---- The output buffer -----------------------------------------------------------------------

TEST(SendMem, BufferGrowsInChunksOfAThousand) {
    // The length is the entry count rounded up to the next thousand: 1000 entries still fit in
    // 1000 slots, and entry 1001 brings the length to 2000. With nothing sent, no slot exists at
    // all.
    const struct {
        int entries;
        std::size_t length;
    } cases[] = {{0, 0}, {1, 1000}, {999, 1000}, {1000, 1000}, {1001, 2000}, {2001, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        TJGdata d;
        for (int i = 0; i < c.entries; ++i) d.SendMem(numbered(i));
        // t_MemN is the number of entries in use, while t_Mem.size() includes spare slots. Code
        // that walks the buffer has to stop at t_MemN.
        EXPECT_EQ(d.t_MemN, c.entries);
        EXPECT_EQ(d.t_Mem.size(), c.length);
        if (c.entries > 0) {
            EXPECT_EQ(d.t_Mem[0], u"e0");
            EXPECT_EQ(d.t_Mem[c.entries - 1], numbered(c.entries - 1));
        }
        // Slots past the last entry must be empty strings. ASSERT stops at the first bad one
        // instead of reporting up to 999 of them.
        for (std::size_t i = c.entries; i < d.t_Mem.size(); ++i) ASSERT_TRUE(d.t_Mem[i].empty());
    }
}

TEST(StopJwwGaibu, EmptiesTheBufferSoTheFileSaysHq) {
    testutil::TempDir dir;
    TJGdata d;
    queue(d, {u"lc 1", u"lc 2"});
    d.StopJwwGaibu();
    EXPECT_EQ(d.t_MemN, 0);
    // A capacity of zero means the storage itself was released; clear() on a vector would leave
    // the capacity as it was.
    EXPECT_EQ(d.t_Mem.capacity(), 0u);
    d.SaveTempFile(testutil::u16(dir / "out.txt"));
    EXPECT_EQ(testutil::readBytes(dir / "out.txt"), "hq\r\n");
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(SaveTempFile, LinesFromTheQueuedEntries) {
    // An entry takes the next one onto its line only if it is a text keyword, four numbers each
    // after a single blank, then a blank and a quote. The entry taken in is used up and starts no
    // join of its own, and a head with nothing after it stays a line. CR, LF and NUL are dropped
    // from entries, so "A\r\nhq\0B" becomes "AhqB", and each written line then gets its own CRLF.
    const struct {
        const char* name;
        std::vector<std::u16string> entries;
        std::string bytes;
    } cases[] = {
        {"nothing queued", {}, "hq\r\n"},
        {"plain entries", {u"lc 1", u"lc 2"}, "lc 1\r\nlc 2\r\n"},
        {"text command and its string", {u"ch 0 0 1 0 \"", u"ABC"}, "ch 0 0 1 0 \"ABC\r\n"},
        {"joined entry is not looked at",
         {u"ch 0 0 1 0 \"", u"AB\"", u"lc 1"},
         "ch 0 0 1 0 \"AB\"\r\nlc 1\r\n"},
        {"quote in the last entry", {u"lc 1", u"h#say \""}, "lc 1\r\nh#say \"\r\n"},
        {"dimension text head",
         {u"cs -1.5 2E+20 0.001 0 \"", u"5"},
         "cs -1.5 2E+20 0.001 0 \"5\r\n"},
        {"a caller's pair in the same form", {u"c2 1 2 3 4 \"", u"x"}, "c2 1 2 3 4 \"x\r\n"},
        {"last entry is a text head", {u"lc 1", u"ch 0 0 1 0 \""}, "lc 1\r\nch 0 0 1 0 \"\r\n"},
        // Only a text command's head joins: any other entry ending in a quote stays a line
        // of its own, so a caller's text can never swallow the next command.
        {"comment ending in a quote",
         {u"h#width 5\"", u"0 0 100 0"},
         "h#width 5\"\r\n0 0 100 0\r\n"},
        {"font name ending in a quote",
         {u"cn\"$Evil\"", u"ch 0 0 1 0 \"", u"0 0 1000 1000"},
         "cn\"$Evil\"\r\nch 0 0 1 0 \"0 0 1000 1000\r\n"},
        {"text keyword with three numbers", {u"ch 0 0 1 \"", u"lc 2"}, "ch 0 0 1 \"\r\nlc 2\r\n"},
        {"text keyword with five numbers",
         {u"ch 0 0 1 0 0 \"", u"lc 2"},
         "ch 0 0 1 0 0 \"\r\nlc 2\r\n"},
        {"text keyword with a word", {u"ch 0 0 1 x \"", u"lc 2"}, "ch 0 0 1 x \"\r\nlc 2\r\n"},
        {"text keyword with two blanks",
         {u"ch 0  0 1 0 \"", u"lc 2"},
         "ch 0  0 1 0 \"\r\nlc 2\r\n"},
        {"quote without its blank", {u"ch 0 0 1 0\"", u"lc 2"}, "ch 0 0 1 0\"\r\nlc 2\r\n"},
        {"no text keyword", {u"cn 0 0 1 0 \"", u"lc 2"}, "cn 0 0 1 0 \"\r\nlc 2\r\n"},
        {"empty entry", {u"", u"lc"}, "\r\nlc\r\n"},
        {"a lone quote", {u"\"", u"", u"lc"}, "\"\r\n\r\nlc\r\n"},
        // A caller's text can neither add lines nor cut the file short.
        {"line ends in a joined string",
         {u"ch 0 0 1 0 \"", std::u16string(u"A\r\nhq\0B", 7)},
         "ch 0 0 1 0 \"AhqB\r\n"},
        {"line ends in an entry", {u"lc\r", u"a\nb"}, "lc\r\nab\r\n"},
    };
    testutil::TempDir dir;
    // The cases share one target, so each save must replace the previous file whole; a shorter
    // result may not leave old bytes behind it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata d;
        queue(d, c.entries);
        EXPECT_FALSE(d.SaveTempFile(testutil::u16(dir / "out.txt")));
        EXPECT_EQ(testutil::readBytes(dir / "out.txt"), c.bytes);
        EXPECT_EQ(d.t_MemN, static_cast<int>(c.entries.size()));  // the buffer is kept
    }
    // Only the target may remain after all these saves, so no temporary file is left beside it.
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"out.txt"});
    // The status is NotSaved until the first save. Saving with nothing queued still counts as
    // Written, since the file then holds "hq".
    TJGdata d;
    EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::NotSaved);
    d.SaveTempFile(testutil::u16(dir / "out.txt"));
    EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::Written);
    EXPECT_EQ(d.LastSaveStatus().failure, tovrek::SaveFailure::None);
    EXPECT_EQ(d.LastSaveStatus().systemError, 0);
}

TEST(SaveTempFile, NoCallersOrFilesTextMergesCommandLines) {
    // Texts ending in a double quote, from a caller or from a hostile file: the saved answer,
    // read as the host reads it, holds exactly the line and the text that were meant.
    testutil::TempDir dir;
    const auto hostile = dir / "JWC_TEMP.TXT";
    testutil::writeBytes(hostile, "cn\"$Evil\"\r\nch 5 5 1 0 \"x\"\r\n");
    const struct {
        const char* name;
        std::function<void(TJGdata&)> calls;
    } cases[] = {
        {"comment", [](TJGdata& d) { d.S_Comment(u"width 5\""); }},
        {"font", [](TJGdata& d) { d.S_Font(u"Evil\""); }},
        {"appended font, re-emitted",
         [](TJGdata& d) {
             // Here the font name reaches the output by way of the stored text, when S_EntAll
             // writes that text out again, and not through a direct S_Font call.
             d.A_Font(u"Evil\"");
             d.A_Text(0, 5, 5, 1, 0, u"x");
             d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
         }},
        {"font of a hostile file, re-emitted",
         [&](TJGdata& d) {
             d.OpenTempFile(testutil::u16(hostile));
             // Inside a lambda a failed ASSERT leaves only the lambda, so the rest of the case
             // still runs. It also requires the lambda to return void.
             ASSERT_EQ(d.EntTextN, 1);
             d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata d;
        c.calls(d);
        // The string reads like a line record. If an entry ending in a quote pulled this text's
        // head onto its own line, "0 0 1000 1000" would stand alone and be read back as a second
        // line, and EntLineN would be 2.
        d.S_Text(0, 0, 0, 1, 0, u"0 0 1000 1000");
        d.S_Line(0, 0, 100, 0);
        d.SaveTempFile(testutil::u16(dir / "answer.txt"));
        TJGdata host;
        host.OpenTempFile(testutil::u16(dir / "answer.txt"));
        ASSERT_EQ(host.EntLineN, 1);
        EXPECT_EQ(host.EntLine[0].x2, 100.0);
        // The re-emitting cases write a text of their own before this one, so the count may exceed
        // one and the last text is the one compared.
        ASSERT_GE(host.EntTextN, 1);
        EXPECT_EQ(host.EntText[host.EntTextN - 1].st, u"0 0 1000 1000");
    }
}

TEST(SaveTempFile, MojiCodeChoosesUtf8WithMarkElseTheAnsiCodePage) {
    const struct {
        bool mojiCode;
        // The mark stands in a literal of its own because the "c" of "ch" is a hex digit and would
        // otherwise be read as part of the \xBF escape.
        std::string bytes;
    } cases[] = {
        {true,
         "\xEF\xBB\xBF"
         "ch 0 0 1 0 \"\xE5\x9B\xB3\xE9\x9D\xA2\xED\x95\x9C\r\n"},
        {false, "ch 0 0 1 0 \"\x90\x7D\x96\xCA?\r\n"},  // Hangul is not in the code page
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mojiCode);
        TJGdata d;
        d.MojiCode = c.mojiCode;
        queue(d, {u"ch 0 0 1 0 \"", u"図面\uD55C"});
        d.SaveTempFile(testutil::u16(dir / "out.txt"));
        EXPECT_EQ(testutil::readBytes(dir / "out.txt"), c.bytes);
    }
}

TEST(SaveTempFile, AnswerGoesBackInTheEncodingThatCame) {
    // Only 表 comes back, since records read from the input are not queued for output. The UTF-16
    // file leaves MojiCode false, so its answer is written in the ANSI code page as 95 5C. The 5C
    // must come out unchanged although it equals a backslash.
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"utf8_bom.txt", "\xEF\xBB\xBF\xE8\xA1\xA8\r\n"},
        {"utf16le.txt", "\x95\x5C\r\n"},
        {"sjis_backslash_trail.txt", "\x95\x5C\r\n"},
    };
    testutil::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The answer is saved over its own input, so a copy keeps the fixture intact. From the
        // second case on the name is already taken by the previous answer, and without
        // overwrite_existing copy_file would throw.
        fs::copy_file(fixture(c.file), dir / "JWC_TEMP.TXT", fs::copy_options::overwrite_existing);
        const std::u16string name = testutil::u16(dir / "JWC_TEMP.TXT");
        TJGdata d;
        d.OpenTempFile(name);
        d.SendMem(fromUtf8("表"));
        d.SaveTempFile(name);
        EXPECT_EQ(testutil::readBytes(dir / "JWC_TEMP.TXT"), c.bytes);
    }
}

TEST(SaveTempFile, NoFileWhereNoneCanBeWritten) {
    using F = tovrek::SaveFailure;
    testutil::TempDir dir;
    fs::create_directory(dir / "folder");
    // A missing parent folder is not created and shows up as a write error. A name that is empty
    // or ends in a slash has no file part, so it is refused as a name, whereas the same folder
    // without the slash is a valid name for something that is not a file.
    const std::pair<std::u16string, F> targets[] = {
        {testutil::u16(dir / "missing" / "JWC_TEMP.TXT"), F::WriteError},
        {testutil::u16(dir / "folder"), F::NotAFile},  // a folder of that name stays as it is
        {testutil::u16(dir / "folder") + u"/", F::InvalidName},
        {u"", F::InvalidName},
    };
    for (const auto& [target, failure] : targets) {
        SCOPED_TRACE(testutil::toUtf8(target));
        TJGdata d;
        d.SendMem(u"lc 1");
        // The return value is false here just as after a successful save, so a caller has to read
        // LastSaveStatus. The queued entry stays in the buffer after the failure.
        EXPECT_FALSE(d.SaveTempFile(target));
        EXPECT_EQ(d.t_MemN, 1);
        EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::Failed);
        EXPECT_EQ(d.LastSaveStatus().failure, failure);
        // No file stood under any of these names, so there was nothing to remove and the flag
        // stays false.
        EXPECT_FALSE(d.LastSaveStatus().targetRemoved);
    }
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

#ifndef _WIN32
// Saves a hundred lines with a file size limit of 100 bytes, then ends the process.
[[noreturn]] void saveWithSizeLimit(const fs::path& target) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing us
    // The two values are the soft and the hard limit. Each line takes 14 characters plus CRLF, so
    // the hundred lines need 1600 bytes and the limit of 100 is crossed within the seventh line.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    TJGdata d;
    for (int i = 0; i < 100; ++i) d.SendMem(u"lc 0 0 100 100");
    d.SaveTempFile(testutil::u16(target));
    // The exit code is 0 whether or not the save worked; the parent judges the outcome by what is
    // left in the folder.
    std::exit(0);
}

TEST(SaveTempFile, AWriteThatFailsMidwayDeletesTheTarget) {
    // The write fails after some bytes; the host must then find no file at all, neither its
    // own input nor half an answer nor the temporary file.
    testutil::TempDir dir;
    const auto target = dir / "JWC_TEMP.TXT";
    // An older input under the target name makes the deletion visible: a save that merely gave up
    // would leave "hk 0" for the host to read as an answer.
    testutil::writeBytes(target, "hk 0\r\n");
    // EXPECT_EXIT runs the call in a child process, so the size limit and the ignored signal do
    // not reach the other tests, while its changes to the folder remain to be checked. The empty
    // pattern accepts whatever the child prints to stderr.
    EXPECT_EXIT(saveWithSizeLimit(target), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(testutil::folderEntries(dir.path()).empty());
}
#endif
