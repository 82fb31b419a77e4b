// Reading and writing numbers: the integer and real-number syntax, the general number
// format, and the round trip between them.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"
#include "number_text.h"
#include "platform/user_locale.h"
#include "test_util.h"

namespace {

using testutil::toUtf8;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

std::u16string repeat(char16_t c, std::size_t n) {
    return std::u16string(n, c);
}

// ---------------------------------------------------------------------------------------
// TextToInt, IntToText
// ---------------------------------------------------------------------------------------

struct IntCase {
    std::u16string text;
    int value;
};

TEST(TextToInt, FollowsTheIntegerSyntax) {
    const IntCase cases[] = {
        // The documented edge cases.
        {u"", 0},
        {u"12", 12},
        {u" 12", 12},
        {u"12 ", 0},
        {u"+7", 7},
        {u"-7", -7},
        {u"$1F", 31},
        {u"0x1f", 31},
        {u"x10", 16},
        {u"-$10", -16},
        {u"$FFFFFFFF", -1},
        {u"$123456789", 0},
        {u"$000000001", 1},
        {u"2147483647", 2147483647},
        {u"2147483648", 0},
        {u"-2147483648", std::numeric_limits<int>::min()},
        {u"1.5", 0},
        {u"abc", 0},
        {u"- 5", 0},
        {u"--5", 0},
        // Every way into a hexadecimal numeral, and the 32-bit pattern.
        {u"X1f", 31},
        {u"0X1F", 31},
        {u"+$10", 16},
        {u"$80000000", std::numeric_limits<int>::min()},
        {u"-$80000000", std::numeric_limits<int>::min()},
        {u"-$FFFFFFFF", 1},
        {u"$7fffffff", 2147483647},
        {u"$0000000000000000000000000A", 10},
        {u"$100000000", 0},
        {u"$", 0},
        {u"x", 0},
        {u"0x", 0},
        {u"-$", 0},
        {u"$1G", 0},
        {u"$-1", 0},
        {u"0x-1", 0},
        {u"$ 1", 0},
        {u"00x1", 0},
        // Decimal limits and leading zeros.
        {u"007", 7},
        {u"-0", 0},
        {u"0", 0},
        {u"-2147483649", 0},
        {u"99999999999999999999999999", 0},
        {u"0000000000000000000000000000042", 42},
        // Only U+0020 is skipped, only in front; nothing else is a digit.
        {u"   -12", -12},
        {u"\t5", 0},
        {u"\u30005", 0},
        {u"5\t", 0},
        {u"\uFF11\uFF12", 0},
        {u"+", 0},
        {u"-", 0},
        {u" ", 0},
        {u"+-5", 0},
        {u"12a", 0},
        {u"1e3", 0},
        {std::u16string(u"1\0"
                        u"2",
                        3),
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << toUtf8(c.text) << '"';
    }
}

TEST(IntToText, PlainSignedDecimal) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u"0"},
        {42, u"42"},
        {-7, u"-7"},
        {1000000, u"1000000"},
        {std::numeric_limits<int>::max(), u"2147483647"},
        {std::numeric_limits<int>::min(), u"-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(IntToText(value), text);
        EXPECT_EQ(TextToInt(IntToText(value)), value);
    }
}

// ---------------------------------------------------------------------------------------
// TextToDbl
// ---------------------------------------------------------------------------------------

struct RealCase {
    std::u16string text;
    double value;
};

TEST(TextToDbl, FollowsTheRealNumberSyntax) {
    const RealCase cases[] = {
        // The documented edge cases.
        {u"", 0},
        {u"1189", 1189},
        {u" 2.5", 2.5},
        {u"-0.25", -0.25},
        {u".5", 0.5},
        {u"5.", 5},
        {u"1e3", 1000},
        {u"1E-3", 0.001},
        {u"1,5", 0},
        {u"1e", 0},
        {u"2.5 ", 0},
        // Signs, points and exponents.
        {u"+2.5", 2.5},
        {u"   -3", -3},
        {u".", 0},
        {u"-.", 0},
        {u"1e+3", 1000},
        {u"1.5E2", 150},
        {u"-.5e1", -5},
        {u"5.e1", 50},
        {u"0012.5000", 12.5},
        {u"1e0003", 1000},
        // Breaks of the syntax.
        {u"+", 0},
        {u"-", 0},
        {u" ", 0},
        {u"--1", 0},
        {u"+-1", 0},
        {u"- 1", 0},
        {u"1.2.3", 0},
        {u"1e+", 0},
        {u"1e-", 0},
        {u"1e3.5", 0},
        {u"1ee3", 0},
        {u"1e 3", 0},
        {u"\t1", 0},
        {u"1\t", 0},
        {u"0x10", 0},
        {u"$10", 0},
        {u"inf", 0},
        {u"-infinity", 0},
        {u"nan", 0},
        {u"1d3", 0},
        {u"\uFF11", 0},
        {u"\uFF0E5", 0},
        {std::u16string(u"1\0"
                        u"5",
                        3),
         0},
        {u"12abc", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToDbl(c.text), c.value) << '"' << toUtf8(c.text) << '"';
    }
}

TEST(TextToDbl, RoundsCorrectlyToTheNearestDouble) {
    const RealCase cases[] = {
        {u"0.1", 0.1},
        {u"0.3", 0.3},
        {u"1189.0000000000001", 1189.0000000000001},
        {u"2.2250738585072011e-308", 2.2250738585072011e-308},
        {u"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {u"1.7976931348623157e308", kMax},
        {u"4.9406564584124654e-324", kDenormMin},
        {u"4.94065645841247E-324", kDenormMin},
        {u"3e-324", kDenormMin},
        {u"9007199254740993", 9007199254740992.0},  // halfway: to even
        {u"9007199254740995", 9007199254740996.0},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0},
        {u"-0.000000000000000000000000000000000000001", -1e-39},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToDbl(c.text), c.value) << toUtf8(c.text);
    }
}

TEST(TextToDbl, ShortNumeralsMatchACorrectlyRoundedReference) {
    // Coordinates of up to 15 digits take a shortcut of their own; it must agree with a
    // correctly rounded conversion everywhere, exponents included.
    std::mt19937_64 random(20261221);
    for (int round = 0; round < 20000; ++round) {
        const int digits = 1 + static_cast<int>(random() % 17);
        const int point = static_cast<int>(random() % (digits + 1));
        std::string numeral;
        for (int k = 0; k < digits; ++k) {
            if (k == point) numeral.push_back('.');
            numeral.push_back(static_cast<char>('0' + random() % 10));
        }
        if (point == digits) numeral.push_back('.');
        std::string reference = numeral;
        if (random() % 3 == 0) {
            // Written as the host and other programs do: e or E, a plus sign, leading zeros.
            static const char* const kMarks[] = {"e", "E", "e+", "E0", "e00"};
            const int value = static_cast<int>(random() % 61) - 30;
            numeral += value >= 0 ? kMarks[random() % 5] : "e";
            numeral += std::to_string(value);
            reference += 'e';
            reference += std::to_string(value);
        }
        double expected = 0.0;
        std::from_chars(reference.data(), reference.data() + reference.size(), expected);
        EXPECT_EQ(TextToDbl(testutil::fromUtf8(numeral)), expected) << numeral;
        EXPECT_EQ(TextToDbl(testutil::fromUtf8("-" + numeral)), -expected) << numeral;
    }
}

TEST(TextToDbl, BytesOfAnAsciiLineGiveTheSameValues) {
    // Numbers of ASCII lines are read from the bytes: random text from the characters of
    // numerals must give the very same double (its sign included) as the text read wide.
    static constexpr char kAlphabet[] = " +-.0123456789eE9x";
    std::mt19937_64 random(3);
    for (int round = 0; round < 200000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
        EXPECT_EQ(std::bit_cast<std::uint64_t>(jwwgaibu::asciiToDbl(text)),
                  std::bit_cast<std::uint64_t>(TextToDbl(testutil::fromUtf8(text))))
            << text;
    }
}

// A numeral whose text is followed, as on a line of a file, by kNumeralReadAhead bytes the
// reading may look at: the allocation ends right after them, so that the address sanitizer
// sees any read beyond.
double readAhead(std::string_view text, std::string_view after) {
    std::vector<char> bytes(text.begin(), text.end());
    for (std::size_t k = 0; k < jwwgaibu::kNumeralReadAhead; ++k)
        bytes.push_back(after[k % after.size()]);
    return jwwgaibu::asciiToDblReadingAhead(std::string_view(bytes.data(), text.size()));
}

TEST(TextToDbl, EightBytesAtATimeGiveTheSameValues) {
    // Every shape of the numerals the eight-byte reading takes (up to nine digits on each
    // side of the point, with and without it, signed and not) and random text of numeral
    // characters, followed by digits, points, blanks or bytes beyond ASCII that belong to
    // the next field or line: the same double as asciiToDbl, its sign included.
    std::mt19937_64 random(25);
    const auto digits = [&](int n) {
        std::string out;
        for (int k = 0; k < n; ++k) out.push_back(static_cast<char>('0' + random() % 10));
        return out;
    };
    static constexpr std::string_view kAfter[] = {
        "9", "12345678", ".5.5", " 1 ", "\xff\x80", "e5", std::string_view("\0", 1)};
    const auto check = [](const std::string& text) {
        for (const std::string_view after : kAfter) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(readAhead(text, after)),
                      std::bit_cast<std::uint64_t>(jwwgaibu::asciiToDbl(text)))
                << text << " before " << after;
        }
    };
    for (int whole = 0; whole <= 9; ++whole) {
        for (int part = -1; part <= 9; ++part) {  // -1: no decimal point
            for (const char* sign : {"", "-", "+"}) {
                for (int round = 0; round < 20; ++round) {
                    std::string text = sign;
                    text += digits(whole);
                    if (part >= 0) text += '.';
                    if (part >= 0) text += digits(part);
                    check(text);
                    if (round == 0) check(text + "e3");
                    if (round == 0) check(std::string(1, ' ').append(text));
                }
            }
        }
    }
    check("");
    check("-0");
    check("-0.000");
    check("0000000.0000000");
    check("9999999.9999999");
    // With the neighbours of the digits, "/" and ":", which must end a numeral.
    static constexpr char kAlphabet[] = " +-.0123456789eE9x/:";
    for (int round = 0; round < 200000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
        check(text);
    }
}

TEST(TextToDbl, BeyondTheRangeOfADoubleGivesZero) {
    const RealCase cases[] = {
        {u"1e400", 0},
        {u"-1e400", 0},
        {u"1.7976931348623159e308", 0},  // rounds beyond the largest double
        {u"1e-400", 0},
        {u"2e-324", 0},  // below half the smallest subnormal: rounds to zero
        {u"1e99999999999999999999999999999", 0},
        {u"1e-99999999999999999999999999999", 0},
        {u"0e99999999999999999999", 0},
        {u"0.0000001e315", 1e308},  // only the exponent is beyond range, not the value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToDbl(c.text), c.value) << toUtf8(c.text);
    }
}

TEST(TextToDbl, LongNumeralsKeepTheirValueAndRounding) {
    // Leading and trailing zeros far beyond any buffer do not change the value.
    EXPECT_EQ(TextToDbl(repeat(u'0', 5000) + u"2.5" + repeat(u'0', 5000)), 2.5);
    EXPECT_EQ(TextToDbl(u"0." + repeat(u'0', 5000) + u"25e5002"), 25.0);
    EXPECT_EQ(TextToDbl(u"0." + repeat(u'0', 200000) + u"1e200001"), 1.0);
    EXPECT_EQ(TextToDbl(u"1" + repeat(u'0', 200000) + u"e-200000"), 1.0);
    EXPECT_EQ(TextToDbl(u"1" + repeat(u'0', 3000) + u"e-3000"), 1.0);
    // A non-zero digit far behind a halfway point decides the rounding upwards.
    EXPECT_EQ(TextToDbl(u"9007199254740993" + repeat(u'0', 2000) + u"e-2000"), 9007199254740992.0);
    EXPECT_EQ(TextToDbl(u"9007199254740993" + repeat(u'0', 2000) + u"1e-2001"), 9007199254740994.0);
    EXPECT_EQ(TextToDbl(u"9007199254740992." + repeat(u'9', 2000)), 9007199254740992.0);
    // Thousands of significant digits.
    EXPECT_EQ(TextToDbl(u"0." + repeat(u'3', 5000)), 1.0 / 3.0);
    EXPECT_EQ(TextToDbl(repeat(u'9', 400)), 0.0);  // 10^400 - 1 is beyond range
}

// ---------------------------------------------------------------------------------------
// DblToText
// ---------------------------------------------------------------------------------------

struct FormatCase {
    double value;
    std::u16string text;
};

TEST(DblToText, GeneralNumberFormat) {
    const FormatCase cases[] = {
        // The documented edge cases.
        {0.0, u"0"},
        {1189.0, u"1189"},
        {-0.5, u"-0.5"},
        {0.1, u"0.1"},
        {1.0 / 3.0, u"0.333333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-5"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {1.5e20, u"1.5E20"},
        {-2.5e-7, u"-2.5E-7"},
        // Rounding to fifteen digits, with the carry raising the exponent.
        {-0.0, u"0"},
        {0.1 + 0.2, u"0.3"},
        {100000000000000.5, u"100000000000001"},
        {999999999999999.5, u"1E15"},
        {999999999999999.4, u"999999999999999"},
        {0.00009999999999999999, u"0.0001"},
        {9.9999999999999995e-5, u"0.0001"},
        {1.0000000000000002, u"1"},
        {0.30000000000000004, u"0.3"},
        {12345678901234567890.0, u"1.23456789012346E19"},
        {9.999999999999999e22, u"1E23"},
        // Fixed notation from 0.0001 to below 10^15, scientific beyond.
        {100.0, u"100"},
        {-1.0, u"-1"},
        {123456.789, u"123456.789"},
        {0.001234, u"0.001234"},
        {0.00015, u"0.00015"},
        {0.000099, u"9.9E-5"},
        {1e14, u"100000000000000"},
        {-99999999999999.9, u"-99999999999999.9"},
        {1e21, u"1E21"},
        {1.23e-10, u"1.23E-10"},
        {1e100, u"1E100"},
        {-1e-100, u"-1E-100"},
        {1.7976931348623157e308, u"1.79769313486231E308"},  // never beyond range
        {kDenormMin, u"4.94065645841247E-324"},             // the smallest subnormal
        // The exact binary value decides the rounding, not the shortest digits that read
        // back: 0.1234567890123455 is stored as 0.12345678901234549695...
        {0.1234567890123455, u"0.123456789012345"},
        {0.3000000000000005, u"0.3"},
        {1.234567890123445, u"1.23456789012344"},
        {1.000000000000005, u"1.00000000000001"},
        {5.1653510989636147e38, u"5.16535109896361E38"},
        {std::numeric_limits<double>::min(), u"2.2250738585072E-308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DblToText(c.value), c.text) << c.value;
    }
}

TEST(DblToText, NonFiniteValuesGiveReadableNumbers) {
    EXPECT_EQ(DblToText(std::numeric_limits<double>::quiet_NaN()), u"0");
    EXPECT_EQ(DblToText(-std::numeric_limits<double>::quiet_NaN()), u"0");
    EXPECT_EQ(DblToText(std::numeric_limits<double>::infinity()), u"1.79769313486231E308");
    EXPECT_EQ(DblToText(-std::numeric_limits<double>::infinity()), u"-1.79769313486231E308");
    EXPECT_EQ(TextToDbl(DblToText(std::numeric_limits<double>::infinity())), 1.79769313486231E308);
}

TEST(DblToText, OtherDecimalSeparatorChangesOnlyTheSeparator) {
    const FormatCase cases[] = {
        {-1.5, u"-1,5"}, {1.5e20, u"1,5E20"}, {2.5e-7, u"2,5E-7"},
        {100.0, u"100"}, {0.0001, u"0,0001"}, {1e15, u"1E15"},
    };
    for (const auto& c : cases) EXPECT_EQ(DblToText(c.value, u','), c.text) << c.value;
    EXPECT_EQ(DblToText(1.25, u'\u066B'), u"1\u066B25");
    EXPECT_EQ(DblToText(1.25, u'.'), DblToText(1.25));
}

// Every finite double: the text reads back to a double that writes the same text, and that
// double lies within the fifteen-digit rounding of the original.
void expectRoundTrip(double v) {
    const std::u16string text = DblToText(v);
    const double back = TextToDbl(text);
    // The same numeral made long with leading zeros takes the general path and agrees.
    const std::size_t signLength = text[0] == u'-' ? 1 : 0;
    const std::u16string padded =
        text.substr(0, signLength) + repeat(u'0', 100) + text.substr(signLength);
    ASSERT_EQ(TextToDbl(padded), back) << toUtf8(text);
    ASSERT_EQ(DblToText(back), text)
        << "value bits " << std::hex << std::bit_cast<std::uint64_t>(v) << ": " << toUtf8(text);
    if (v != 0.0) {
        ASSERT_LE(std::fabs(back - v), std::fabs(v) * 1e-14) << toUtf8(text);
    }
}

// The fifteen significant digits of the double's exact decimal value, rounded half up,
// without trailing zeros: the reference for the digits DblToText writes.
std::string exactRoundedDigits(double v) {
    std::array<char, 900> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                   std::chars_format::scientific, 800)
                         .ptr;
    std::string digits;
    for (const char* p = buffer.data(); p < end && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const bool up = digits[15] >= '5';
    digits.resize(15);
    for (int k = 14; up && k >= 0; --k) {
        if (digits[static_cast<std::size_t>(k)] != '9') {
            ++digits[static_cast<std::size_t>(k)];
            break;
        }
        digits[static_cast<std::size_t>(k)] = '0';
        if (k == 0) digits.insert(digits.begin(), '1');
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

// The significant digits of a DblToText text.
std::string writtenDigits(const std::u16string& text) {
    std::string digits;
    for (const char16_t c : text) {
        if (c == u'E') break;
        if (c >= u'0' && c <= u'9' && !(digits.empty() && c == u'0'))
            digits += static_cast<char>(c);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

TEST(DblToText, DigitsAreTheExactValueRoundedHalfUp) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 20000; ++round) {
        // Bit patterns of every magnitude, and drawing-like values with a few decimals.
        double v = std::bit_cast<double>(random());
        if (round % 2 == 0)
            v = std::round(std::ldexp(static_cast<double>(random() >> 11), -36)) / 1e3;
        if (!std::isfinite(v) || v == 0.0 || std::fabs(v) > 1e308) continue;
        ASSERT_EQ(writtenDigits(DblToText(v)), exactRoundedDigits(v))
            << "value bits " << std::hex << std::bit_cast<std::uint64_t>(v);
    }
}

// Short decimals k / 10^j are written by a shortcut of their own; it must write the very
// bytes of the general rounding. Values drawn to sit on its edges: the doubles nearest to
// k / 10^j for k of 1 to 17 digits and every j the shortcut takes and a few more, their
// neighbours one unit of the last place away, dyadic values whose 16th digit is a 5 (the
// halfway cases of the rounding), values around the powers of two and ten that bound its
// range (2^-25, 2^49, 1e9, 1e15), the value below which the text takes an exponent (1e-4)
// and bit patterns of every magnitude, each with both signs
// and with both decimal separators.
TEST(DblToText, ShortDecimalShortcutWritesTheGeneralText) {
    std::mt19937_64 random(25);
    std::u16string fast;
    std::u16string general;
    long long compared = 0;
    const auto compare = [&](double v) {
        for (const double signed_ : {v, -v}) {
            for (const char16_t separator : {u'.', u','}) {
                fast.clear();
                general.clear();
                jwwgaibu::appendDblText(fast, signed_, separator);
                jwwgaibu::appendDblTextGenerally(general, signed_, separator);
                ASSERT_EQ(fast, general)
                    << "value bits " << std::hex << std::bit_cast<std::uint64_t>(signed_);
                ++compared;
            }
        }
    };
    const auto withNeighbours = [&](double v) {
        compare(v);
        compare(std::nextafter(v, 0.0));
        compare(std::nextafter(v, kMax));
    };
    const auto randomInteger = [&](int digits) {
        std::uint64_t k = 0;
        for (int d = 0; d < digits; ++d) k = k * 10 + random() % 10;
        return k;
    };
    for (int round = 0; round < 100000; ++round) {
        const int digits = 1 + static_cast<int>(random() % 17);
        const int scale = static_cast<int>(random() % 26);
        const std::uint64_t k = randomInteger(digits);
        const std::string text = std::to_string(k) + "e-" + std::to_string(scale);
        double nearest = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), nearest);
        withNeighbours(nearest);
        // m / 2^s is exact: with more than 15 digits, many have a 5 at the 16th.
        compare(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 60)));
        compare(std::bit_cast<double>(random()));
    }
    for (int exponent = -40; exponent <= 60; ++exponent) withNeighbours(std::ldexp(1.0, exponent));
    for (int exponent = -25; exponent <= 25; ++exponent) withNeighbours(std::pow(10.0, exponent));
    for (const double edge :
         {1e9, 1e15, 999999999999999.0, 999999999999999.5, 0x1p49, 0x1p-25, 1e-4, 1.0}) {
        double below = edge;
        double above = edge;
        for (int step = 0; step < 1000; ++step) {
            compare(below = std::nextafter(below, 0.0));
            compare(above = std::nextafter(above, kMax));
        }
    }
    compare(0.0);
    compare(std::numeric_limits<double>::infinity());
    compare(std::numeric_limits<double>::quiet_NaN());
    EXPECT_GT(compared, 2'000'000);
}

TEST(NumberRoundTrip, RandomBitPatternsOfAllMagnitudes) {
    std::mt19937_64 random(20261221);
    int checked = 0;
    while (checked < 20000) {
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v)) continue;
        expectRoundTrip(v);
        ++checked;
    }
}

TEST(NumberRoundTrip, DrawingScaleValues) {
    std::mt19937_64 random(1189);
    std::uniform_real_distribution<double> coordinate(-100000.0, 100000.0);
    std::uniform_int_distribution<std::int64_t> whole(-999999999999999, 999999999999999);
    for (int k = 0; k < 5000; ++k) {
        expectRoundTrip(coordinate(random));
        expectRoundTrip(static_cast<double>(whole(random)) / 1000.0);
        // Whole numbers of up to fifteen digits are written exactly.
        const std::string digits = std::to_string(whole(random));
        ASSERT_EQ(DblToText(std::stod(digits)), std::u16string(digits.begin(), digits.end()));
    }
}

TEST(NumberRoundTrip, BoundariesOfTheFormat) {
    const double values[] = {kMax,
                             -kMax,
                             kDenormMin,
                             -kDenormMin,
                             2 * kDenormMin,
                             std::numeric_limits<double>::min(),
                             std::nextafter(kMax, 0.0),
                             1e15,
                             std::nextafter(1e15, 0.0),
                             1e-4,
                             std::nextafter(1e-4, 0.0),
                             1.7976931348623150e308,
                             9.999999999999999e307,
                             5e-324};
    for (double v : values) expectRoundTrip(v);
}

// ---------------------------------------------------------------------------------------
// The user's decimal separator
// ---------------------------------------------------------------------------------------

#ifndef _WIN32
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// glibc's newlocale keeps the LOCPATH search list it splits (54 bytes, once per process);
// that is the C library's own allocation, not one of ours. Its frame is named __argz_add_sep
// by a symbolizer and argz_add_sep (the exported alias) without one; a suppression matches a
// part of the name, so this one line matches both, and no function outside glibc.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:argz_add_sep\n";
}
#endif

namespace {

// Sets an environment variable for the scope and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDecimalSeparator, FollowsTheEnvironmentsLocale) {
    const char16_t readAtStart = UserDecimalSeparator();
    {
        ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(jwwgaibu::platform::userDecimalSeparator(), u'.');
    }
    {
        ScopedEnv all("LC_ALL", "no_SUCH.locale");
        EXPECT_EQ(jwwgaibu::platform::userDecimalSeparator(), u'.');
    }
    // A German locale compiled into a private folder, so nothing on the machine changes.
    testutil::TempDir dir;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8")) {
        GTEST_SKIP() << "localedef or the de_DE locale source is not available";
    }
    ScopedEnv path("LOCPATH", dir.path().string());
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(jwwgaibu::platform::userDecimalSeparator(), u',');
    // The process's own locale stays as it was: C library conversions still use ".".
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    // The cached separator is the one read first.
    EXPECT_EQ(UserDecimalSeparator(), readAtStart);
}
#endif

}  // namespace
