// Room made ahead for reading: the count of records by kind, and tables that are sized
// once for what a file holds while their visible sizes keep the growth rule.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "reading_capacity.h"
#include "test_access.h"
#include "test_util.h"

namespace {

// Lines of every kind, with the records whose kind hangs on their word count, a dimension
// and a polyline; blanks before the first word and CR LF line ends as a host writes them.
constexpr std::string_view kMixedLines[] = {
    "hk 0",
    "lc 1",
    "1 2 3 4",
    "-1.5 2 3 4",
    "pl",
    "0 0 1 1",
    "1 1 2 2",
    "#",
    "ci 1 2 3",
    "ci 1 2 3 0 90 1 0",
    "ci 1 2 3 4 5",
    "ch 1 2 3 4 \"a",
    "cv 1 2 3 4 \"b",
    "c2 1 2 3 4 \"c",
    "msg",
    "0 0 10 0",
    "cs 5 0 1 0 \"10",
    "cs 5 0 1 0 \"not a dimension",
    "pt 1 2",
    "pt 1 2 3",
    "pt 1 2 1 0 3",
    "BL 1 2 name",
    "sl 0 0 1 1",
    "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1",
    "sc 0 0 1 1 0 0 360 1",
    "se 0 0 1 1 0 0 360 1",
    "so 0 0 1 1 0 0 360 1",
    "sg 0 0 1 1 0 0 360 1",
    "  5 6 7 8",
    "hq",
};

std::string joined(std::string_view end) {
    std::string bytes;
    for (std::string_view line : kMixedLines) (bytes += line) += end;
    return bytes;
}

}  // namespace

TEST(ReadingCapacity, CountsTheRecordsTheReaderStores) {
    for (std::string_view end : {"\r\n", "\n"}) {
        TJGdata d;
        for (std::string_view line : kMixedLines)
            TJGdataTestAccess::ReadTempLine(d, std::u16string(line.begin(), line.end()));
        const jwwgaibu::RecordCounts counts = jwwgaibu::countRecordsAhead(joined(end));
        jwwgaibu::forEachKind([&](auto kind) {
            EXPECT_EQ(counts[kind.code], static_cast<std::size_t>(kind.count(d)))
                << kind.name << " with line ends of " << end.size();
        });
    }
}

TEST(ReadingCapacity, CountsTheWordsOfEveryLength) {
    // The records whose kind hangs on their number of words, with 0 to 12 numbers after
    // blanks and tabs of every run, short lines and lines of more than 64 bytes, at the end
    // of the bytes and before others: as many as the reader stores. (Blanks after the
    // last number, which the reader takes for one more empty field, are left out: the count
    // is of words, a guess that only sizes the tables.)
    std::mt19937 random(25);
    static constexpr std::string_view kKeywords[] = {"ci", "pt", "sl"};
    static constexpr std::string_view kBlanks[] = {" ", "\t", "  ", " \t "};
    for (int round = 0; round < 2000; ++round) {
        std::string line(kKeywords[random() % 3]);
        const int numbers = static_cast<int>(random() % 13);
        for (int k = 0; k < numbers; ++k) {
            line += kBlanks[random() % 4];
            line += std::to_string(random() % (round % 2 == 0 ? 10 : 1000000000));
        }
        TJGdata d;
        TJGdataTestAccess::ReadTempLine(d, std::u16string(line.begin(), line.end()));
        for (const std::string& bytes : {line, line + "\n", line + "\r\n1 2 3 4"}) {
            const jwwgaibu::RecordCounts counts = jwwgaibu::countRecordsAhead(bytes);
            const std::size_t lines = bytes.ends_with("1 2 3 4") ? 1 : 0;
            // A solid may fold to one of fewer points, so the kinds are compared in all.
            std::size_t counted = 0;
            jwwgaibu::forEachKind([&](auto kind) { counted += counts[kind.code]; });
            ASSERT_EQ(counted, static_cast<std::size_t>(d.EntN) + lines) << line;
        }
    }
}

TEST(ReadingCapacity, TablesAreSizedOnceAndKeepTheGrowthRule) {
    // 2500 lines: grown a thousand at a time, the table's capacity would have doubled to
    // 4000 on the way; sized ahead it is the 3000 the growth rule shows.
    std::string bytes = "\xEF\xBB\xBF";  // UTF-8 with its mark: counted whatever its size
    for (int k = 0; k < 2500; ++k) bytes += std::to_string(k) + " 0 1 1\r\n";
    bytes += "ci 0 0 1\r\n";
    testutil::TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", bytes);
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
    EXPECT_EQ(d.EntLineN, 2500);
    EXPECT_EQ(d.EntLine.size(), 3000u);
    EXPECT_EQ(d.EntLine.capacity(), 3000u);
    EXPECT_EQ(d.EntCircN, 1);
    EXPECT_EQ(d.EntCirc.size(), 1000u);
    EXPECT_EQ(d.EntN, 2501);
    EXPECT_EQ(d.EntNo.size(), 3000u);
    EXPECT_EQ(d.EntNo.capacity(), 3000u);
    // A second file read into the same data adds to what is there, the rule still kept.
    d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
    EXPECT_EQ(d.EntLineN, 5000);
    EXPECT_EQ(d.EntLine.size(), 5000u);
    EXPECT_EQ(d.EntLine.capacity(), 5000u);
    EXPECT_EQ(d.EntNo.size(), 6000u);
}

TEST(ReadingCapacity, LinesThatOnlyLookLikeRecordsMakeNoRoom) {
    // Counted as lines from their first character, they would have the reader reserve nine
    // times the file's size for records none of them stores.
    std::string bytes = "\xEF\xBB\xBF";
    for (int k = 0; k < 20000; ++k) bytes += "1234567\n";
    testutil::TempDir dir;
    testutil::writeBytes(dir / "JWC_TEMP.TXT", bytes);
    TJGdata d;
    d.OpenTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntLine.capacity(), 0u);
    EXPECT_EQ(d.EntNo.capacity(), 0u);
}
