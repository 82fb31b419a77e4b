// What the reader reports to a listener: the rule that took each line, the rules whose
// keyword fitted with the wrong field count, numbers that read as 0 without spelling zero,
// fields and values that had no room. Reading with a listener stores the same data.

#include "tovrek_read_report.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>        // the arguments of each operation
#include <type_traits>  // their types
#include <utility>      // std::index_sequence
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"  // kTextKinds
#include "test_util.h"
#include "tovrek_operations.h"      // every operation
#include "tovrek_output_records.h"  // kOutputKeywords

namespace {

using testutil::TempDir;

struct Seen {
    int number = 0;
    std::string keyword;  // of the rule that took the line; "-" when none did
    std::vector<std::string> passedOver;
    std::vector<std::pair<int, std::string>> notRead;
    bool cut = false;
    int dropped = 0;
};

std::string ascii(std::u16string_view s) {
    return std::string(s.begin(), s.end());
}

std::string keywordOf(int rule) {
    if (rule == 0) return "-";
    const auto k = tovrek::ReaderRuleAt(rule).keyword;
    return k.empty() ? "(line)" : ascii(k);
}

struct Collector : tovrek::ReadListener {
    std::vector<Seen> lines;
    void lineRead(const tovrek::LineReport& r) override {
        Seen s{r.number, keywordOf(r.rule), {}, {}, r.fieldsCut, r.valuesDropped};
        for (int p : r.passedOver) s.passedOver.push_back(keywordOf(p));
        for (const auto& n : r.numbersNotRead)
            s.notRead.push_back({n.field, testutil::toUtf8(n.text)});
        lines.push_back(s);
    }
};

std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TEST(ReadReport, EveryLineWithWhatTookItAndWhatWasNotRead) {
    using P = std::vector<std::string>;
    using N = std::vector<std::pair<int, std::string>>;
    const struct {
        std::string line;
        std::string keyword;
        P passedOver;
        N notRead;
        bool cut = false;
        int dropped = 0;
    } cases[] = {
        {"hk 30", "hk", {}, {}},
        {"hk 0.0e5", "hk", {}, {}},  // a zero, written as one
        {"hk x30", "hk", {}, {{1, "x30"}}},
        {"hk 30 ", "hk", {}, {}},  // the empty last field is not read
        {"hn 1 2 3", "(line)", {"hn"}, {{0, "hn"}}},
        {"bkb 1000 1000 \"門扉", "(line)", {}, {{0, "bkb"}, {3, "門扉"}}},
        {"ci 1 2", "-", {"ci", "ci"}, {}},
        {"qq 1 2", "-", {}, {}},
        {"", "-", {}, {}},
        {"lc", "lc", {}, {{0, ""}}},
        {"lc0", "lc", {}, {}},
        {"lgZ 2", "lg", {}, {{0, "Z"}}},
        {"lgA 2", "lg", {}, {}},
        {"cc5", "cc", {}, {}},
        {"ccq", "cc", {}, {{0, "q"}}},
        {"hpx 1 2", "hp", {}, {{0, "x"}}},
        {"hhp", "hhp", {}, {{0, ""}}},
        {"pt 1 -0.", "pt", {}, {}},
        {"pt 1 $0", "pt", {}, {{2, "$0"}}},              // hexadecimal is for integers only
        {"pt 1 2 3 4 1.5", "pt", {"pt"}, {{5, "1.5"}}},  // an integer field
        {"ci 0 0 1e400", "ci", {}, {{3, "1e400"}}},
        {"hrgb" + repeated(" 1", 356), "hrgb", {}, {}},
        {"hrgb" + repeated(" 1", 358), "hrgb", {}, {}, false, 2},
        {"hs" + repeated(" 1", 399), "hs", {}, {}},
        {"hs" + repeated(" 1", 399) + "  ", "hs", {}, {}},
        {"hs" + repeated(" 1", 400), "hs", {}, {}, true},
    };
    TempDir dir;
    std::string file;
    for (const auto& c : cases) file += c.line + "\r\n";
    testutil::writeBytes(dir / "in.txt", "\xEF\xBB\xBF" + file);

    Collector listener;
    TJGdata jg;
    EXPECT_EQ(tovrek::OpenTempFileReporting(jg, (dir / "in.txt").u16string(), &listener),
              tovrek::FileEncoding::Utf8WithMark);
    ASSERT_EQ(listener.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const Seen& s = listener.lines[i];
        SCOPED_TRACE(c.line.substr(0, 40));
        EXPECT_EQ(s.number, static_cast<int>(i) + 1);
        EXPECT_EQ(s.keyword, c.keyword);
        EXPECT_EQ(s.passedOver, c.passedOver);
        EXPECT_EQ(s.notRead, c.notRead);
        EXPECT_EQ(s.cut, c.cut);
        EXPECT_EQ(s.dropped, c.dropped);
    }
}

TEST(ReadReport, ReadingWithAListenerStoresTheSameAndTellsTheEncoding) {
    const auto sample = std::filesystem::path(TOVREK_SOURCE_DIR) / "examples" / "JWC_TEMP.TXT";
    Collector listener;
    TJGdata reported, plain;
    EXPECT_EQ(tovrek::OpenTempFileReporting(reported, sample.u16string(), &listener),
              tovrek::FileEncoding::Ansi);
    plain.OpenTempFile(sample.u16string());
    EXPECT_EQ(reported.EntN, plain.EntN);
    EXPECT_GT(listener.lines.size(), 300u);
    // A second read without a listener reports nothing further.
    const std::size_t seen = listener.lines.size();
    reported.OpenTempFile(sample.u16string());
    EXPECT_EQ(tovrek::OpenTempFileReporting(reported, sample.u16string(), nullptr),
              tovrek::FileEncoding::Ansi);
    EXPECT_EQ(listener.lines.size(), seen);

    TempDir dir;
    testutil::writeBytes(dir / "le.txt", std::string("\xFF\xFEh\0k\0 \0001\0", 10));
    EXPECT_EQ(tovrek::OpenTempFileReporting(plain, (dir / "le.txt").u16string(), &listener),
              tovrek::FileEncoding::Utf16LE);
    EXPECT_EQ(tovrek::OpenTempFileReporting(plain, (dir / "none.txt").u16string(), &listener),
              tovrek::FileEncoding::None);
}

// Every operation once (the texts in every text kind, each attribute bit alone, the solids
// with the values they take), the answer
// read back: the rules that take its lines are exactly those of the output keywords, which
// tovrek-cli check holds an answer to.
TEST(ReadReport, TheOutputKeywordsAreTheRulesOfWhatTheOperationsWrite) {
    TJGdata d;
    d.WidF = true;  // so that S_Wid writes
    tovrek::forEachOperation([&](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        // A comment ("h#") is for no rule.
        if (tovrek::writesBufferItself(op.name) || op.name == "S_Comment") return;
        // Numbers that make no figure degenerate: 1, 4, 9, 16 ...; integers 1, texts "a".
        const auto value = []<class T>(T*, double at) {
            if constexpr (std::is_same_v<T, std::u16string>)
                return std::u16string(u"a");
            else if constexpr (std::is_same_v<T, double>)
                return (at + 1) * (at + 1);
            else
                return T(1);
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            using P = typename Op::Parameters;
            (d.*Op::member)(value(static_cast<std::tuple_element_t<I, P>*>(nullptr), I)...);
        }
        (std::make_index_sequence<Op::arity>{});
    });
    for (int no = 0; no < jwwgaibu::kTextKinds; ++no) d.S_Text(no, 0, 0, 1, 0, u"a");
    for (int bit = 1; bit <= 16; bit *= 2) d.S_Attr(bit);
    // The circular solids take a code of 0, 5, 100 or -1 and an inner radius below the radius.
    d.S_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
    d.S_SolidD(0, 0, 5, 1, 0, 0, 360, 0);
    d.S_SolidO(0, 0, 5, 1, 0, 0, 360, 2);
    d.S_SolidG(0, 0, 5, 1, 0, 0, 360, 2);
    TempDir dir;
    const auto file = (dir / "JWC_TEMP.TXT").u16string();
    d.SaveTempFile(file);
    Collector listener;
    TJGdata answer;
    tovrek::OpenTempFileReporting(answer, file, &listener);

    std::set<std::string> written, listed;
    for (const Seen& line : listener.lines) written.insert(line.keyword);
    for (const std::u16string_view k : tovrek::kOutputKeywords)
        listed.insert(k.empty() ? "(line)" : ascii(k));
    EXPECT_EQ(written, listed);
}

// The names of the release before stay for one release, as the very same types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static_assert(std::is_same_v<jwwgaibu::ReadEncoding, tovrek::FileEncoding>);
static_assert(std::is_same_v<tovrek::ReadEncoding, tovrek::FileEncoding>);
static_assert(std::is_same_v<jwwgaibu::LineReport, tovrek::LineReport>);
static_assert(std::is_same_v<jwwgaibu::ReadListener, tovrek::ReadListener>);
static_assert(std::is_same_v<jwwgaibu::ReaderRule, tovrek::ReaderRule>);
static_assert(std::is_same_v<jwwgaibu::NumberNotRead, tovrek::NumberNotRead>);

TEST(ReadReport, TheOldNamesStillServe) {
    EXPECT_EQ(jwwgaibu::ReaderRuleCount(), tovrek::ReaderRuleCount());
    EXPECT_EQ(jwwgaibu::ReaderRuleAt(1).keyword, tovrek::ReaderRuleAt(1).keyword);
    TJGdata d;
    EXPECT_EQ(jwwgaibu::OpenTempFileReporting(d, u"", nullptr), tovrek::FileEncoding::None);
}
#pragma GCC diagnostic pop

// So do the lower-case names of the enumerators, as the very same values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static_assert(jwwgaibu::ReadEncoding::ansi == tovrek::FileEncoding::Ansi);
static_assert(jwwgaibu::ReadEncoding::utf16BE == tovrek::FileEncoding::Utf16BE);
static_assert(tovrek::ReaderRule::Match::anything == tovrek::ReaderRule::Match::Anything);
static_assert(tovrek::ReaderRule::Count::exactly == tovrek::ReaderRule::Count::Exactly);
#pragma GCC diagnostic pop
