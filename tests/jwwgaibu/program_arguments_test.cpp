// tovrek::programArguments: the arguments as UTF-8 and UTF-16, and arguments that are not
// text told apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tovrek_arguments.h"

namespace {

#ifndef _WIN32
TEST(ProgramArguments, DecodeArgvAsUtf8) {
    struct Case {
        const char* bytes;
        std::u16string text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", u"plain", true},
        {"図面 1.TXT", u"図面 1.TXT", true},
        {"/tmp/calls.json", u"/tmp/calls.json", true},
        {"\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"", u"", true},
        {"Zeichnung\xFC.txt", u"Zeichnung\uFFFD.txt", false},  // Latin-1, not UTF-8
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},        // an encoded surrogate
    };
    for (const Case& c : cases) {
        const char* argv[] = {"program", c.bytes, nullptr};
        const tovrek::ProgramArguments args = tovrek::programArguments(2, argv);
        ASSERT_EQ(args.utf8.size(), 2u);
        ASSERT_EQ(args.utf16.size(), 2u);
        EXPECT_EQ(args.utf8[0], "program");
        EXPECT_EQ(args.utf16[1], c.text) << c.bytes;
        EXPECT_EQ(args.validText, c.valid) << c.bytes;
        if (c.valid) {
            EXPECT_EQ(args.utf8[1], c.bytes);
        }
    }
}

TEST(ProgramArguments, NoArgumentsAtAll) {
    EXPECT_TRUE(tovrek::programArguments(0, nullptr).utf8.empty());
}
#else
// The process's own command line, whatever argv says: the test program as started.
TEST(ProgramArguments, ComeFromTheCommandLine) {
    const char* argv[] = {"ignored", "ignored too", nullptr};
    const tovrek::ProgramArguments args = tovrek::programArguments(2, argv);
    ASSERT_FALSE(args.utf8.empty());
    EXPECT_EQ(args.utf8.size(), args.utf16.size());
    EXPECT_TRUE(args.validText);
    EXPECT_NE(args.utf8[0].find("program_arguments_test"), std::string::npos) << args.utf8[0];
}
#endif

}  // namespace
