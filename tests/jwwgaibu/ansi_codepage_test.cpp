// The ANSI code page 932 (Japanese hosts) the same on every platform: every single byte and
// every lead-trail pair, the text it decodes to and the bytes that text is written back as,
// against one table taken from Windows' own conversion (tests/data/cp932/table.txt). A file
// read and saved on Linux then gives the same characters and bytes as on Windows.
//
// The table was written by this test under Windows' conversion (Tovrek's Windows build, ANSI
// code page 932) with TOVREK_CP932_TABLE_OUT naming the file to write.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>  // GetACP
#endif

#include <cstdio>    // std::snprintf
#include <cstdlib>   // std::getenv
#include <fstream>   // the table
#include <iterator>  // std::size
#include <random>    // the random texts
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_codepage.h"

namespace {

bool ansiCodePageIs932() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    const char* name = std::getenv("TOVREK_ANSI_CODEPAGE");
    return name == nullptr || *name == '\0' || std::string_view(name) == "CP932";
#endif
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    char digits[3];
    for (const char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(b));
        out += digits;
    }
    return out;
}

std::string hexUnits(std::u16string_view units) {
    std::string out;
    char digits[6];
    for (const char16_t u : units) {
        std::snprintf(digits, sizeof digits, "%s%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(u));
        out += digits;
    }
    return out;
}

// The inputs: every byte alone, then every pair of a lead byte of code page 932 (81 to 9F,
// E0 to FC) with any second byte.
std::vector<std::string> inputs() {
    std::vector<std::string> all;
    for (int b = 0; b < 256; ++b) all.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0; trail < 256; ++trail)
            all.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    return all;
}

// One line of the table: the bytes, the text they decode to, the bytes written back.
std::string tableLine(const std::string& bytes) {
    const std::u16string text = jwwgaibu::platform::decodeAnsi(bytes);
    std::string back;
    jwwgaibu::platform::encodeAnsi(text, back);
    return hexBytes(bytes) + '\t' + hexUnits(text) + '\t' + hexBytes(back);
}

}  // namespace

TEST(AnsiCodePage932, EveryByteAndPairDecodesAndSavesAsOnWindows) {
    if (!ansiCodePageIs932()) GTEST_SKIP() << "the ANSI code page is not 932 here";
    std::vector<std::string> actual;
    for (const std::string& bytes : inputs()) actual.push_back(tableLine(bytes));

    if (const char* out = std::getenv("TOVREK_CP932_TABLE_OUT")) {
        std::ofstream file(out, std::ios::binary);
        for (const std::string& line : actual) file << line << '\n';
    }
    std::ifstream file(std::string(TOVREK_TEST_DATA) + "/cp932/table.txt", std::ios::binary);
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);) expected.push_back(line);
    ASSERT_EQ(expected.size(), actual.size()) << "the table holds one line per input";

    int differences = 0;
    for (std::size_t k = 0; k < actual.size(); ++k) {
        if (actual[k] == expected[k]) continue;
        if (++differences <= 20) ADD_FAILURE() << "got " << actual[k] << "\nnot " << expected[k];
    }
    EXPECT_EQ(differences, 0) << "bytes or pairs that differ from Windows";
}

TEST(AnsiCodePage932, LargeTextsDecodeAsSmallOnes) {
    // Large texts may take another road through the decoder; the characters are the same.
    if (!ansiCodePageIs932()) GTEST_SKIP() << "the ANSI code page is not 932 here";
    const std::string tail = "\x80\xA0\xFD\xFE\xFF\x81\x40\x95\x5C\x81\x0A\x82";
    const std::string large = std::string(1 << 19, 'a') + tail;
    EXPECT_EQ(jwwgaibu::platform::decodeAnsi(large).substr(1 << 19),
              jwwgaibu::platform::decodeAnsi(tail));
}

// Long runs of ASCII are written without the converter: random texts of every kind of
// character, long runs of ASCII among them, give the bytes of their characters written one
// at a time.
TEST(AnsiCodePage932, TextsWriteAsTheirCharactersOneAtATime) {
    if (!ansiCodePageIs932()) GTEST_SKIP() << "the ANSI code page is not 932 here";
    const std::u16string pieces[] = {u"a",
                                     u"0.25 ",
                                     u"\r\n",
                                     std::u16string(1, u'\0'),
                                     u"\\~",
                                     u"\x7F\x1F",
                                     u"図面",
                                     u"ｱｲ",
                                     u"\u00A5",
                                     u"\u203E",
                                     u"\u2212",
                                     u"\U0001F600",
                                     u"\u0100",
                                     std::u16string(1, u'\xD800'),
                                     std::u16string(1, u'\xDC00'),
                                     u"\x80\uF8F0",
                                     std::u16string(40, u'x'),
                                     u"ci 1234.5678 -90.125 3.75\r\n"};
    std::mt19937 random(932);
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        for (int n = static_cast<int>(random() % 40); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        std::string whole, oneByOne;
        jwwgaibu::platform::encodeAnsi(text, whole);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                              text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
            jwwgaibu::platform::encodeAnsi(text.substr(i, pair ? 2 : 1), oneByOne);
            if (pair) ++i;
        }
        ASSERT_EQ(hexBytes(whole), hexBytes(oneByOne)) << round;
    }
}
