// Conversions between text and numbers: the integer and real-number syntax the exchange file
// is read with, and the general number format every number is written in.

#include <array>     // stack buffers
#include <bit>       // std::bit_cast for the binary exponent
#include <charconv>  // std::from_chars, std::to_chars
#include <cmath>     // std::isnan, std::isinf
#include <cstdint>   // fixed-width integers for the 32-bit patterns
#include <cstring>   // std::memcpy of eight bytes
#include <limits>    // the largest finite double
#include <string>
#include <string_view>
#include <system_error>  // std::errc

#include "MyFunc.h"
#include "number_text.h"
#include "platform/user_locale.h"

namespace {

constexpr bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Value of a hexadecimal digit, or -1.
constexpr int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::size_t skipBlanks(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    return i;
}

// ---------------------------------------------------------------------------------------
// TextToInt
// ---------------------------------------------------------------------------------------

// The hexadecimal digits from i to the end as a 32-bit pattern; nothing when a character is
// not a hexadecimal digit, when there is none, or when the value needs more than 32 bits.
bool parseHex(std::u16string_view text, std::size_t i, std::uint32_t& out) {
    if (i >= text.size()) return false;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// The decimal digits from i to the end; magnitudes up to 2^31 fit (the negative limit).
bool parseDecimal(std::u16string_view text, std::size_t i, std::uint32_t& out) {
    if (i >= text.size()) return false;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        if (value > 0x80000000u) return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// ---------------------------------------------------------------------------------------
// TextToDbl
// ---------------------------------------------------------------------------------------

// Significant digits handed to from_chars. Deciding the rounding of any decimal numeral to a
// double needs at most 767 of them plus whether anything non-zero follows, which one extra
// "1" digit stands for.
constexpr std::size_t kMaxSignificant = 780;

// Written exponents are clamped here: far beyond the range of a double even after shifting
// by the digit count of any text that fits in memory, and far from overflowing long long.
constexpr long long kExponentClamp = 1'000'000'000'000'000;

// Where the parts of a syntactically valid real numeral lie in the text.
struct RealParts {
    bool negative = false;
    std::u16string_view intDigits;
    std::u16string_view fracDigits;
    long long exponent = 0;          // clamped to +-kExponentClamp
    std::u16string_view numeral;     // everything behind the sign
    std::size_t exponentDigits = 0;  // digits written in the exponent
};

bool splitReal(std::u16string_view text, RealParts& parts) {
    std::size_t i = skipBlanks(text);
    const std::size_t n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        parts.negative = text[i] == u'-';
        ++i;
        if (i == n) return false;  // a sign with nothing behind it
    }
    parts.numeral = text.substr(i);
    std::size_t start = i;
    while (i < n && isDigit(text[i])) ++i;
    parts.intDigits = text.substr(start, i - start);
    if (i < n && text[i] == u'.') {
        start = ++i;
        while (i < n && isDigit(text[i])) ++i;
        parts.fracDigits = text.substr(start, i - start);
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (i == n || !isDigit(text[i])) return false;
        long long exponent = 0;
        const std::size_t exponentStart = i;
        for (; i < n && isDigit(text[i]); ++i) {
            if (exponent < kExponentClamp) exponent = exponent * 10 + (text[i] - u'0');
        }
        if (exponent > kExponentClamp) exponent = kExponentClamp;
        parts.exponentDigits = i - exponentStart;
        parts.exponent = negativeExponent ? -exponent : exponent;
    }
    return i == n;
}

// Every power of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

// Digits from p on, up to end, added to integer; how many goes to count.
template <class Char>
const Char* addDigits(const Char* p, const Char* end, std::uint64_t& integer, long& count) {
    const Char* const start = p;
    for (unsigned d; p != end && (d = static_cast<unsigned>(*p) - '0') <= 9; ++p)
        integer = integer * 10 + d;
    count += p - start;
    return p;
}

// The numerals the host writes nearly always, read in one pass: blanks, a sign, at most 15
// digits with or without a decimal point, an exponent of at most four digits, and a value
// that is those digits as an integer times a power of ten of at most 10^22 or divided by
// one. Both are exact doubles, so one multiplication or division gives the correctly
// rounded value. Anything else is left to the general reading (false).
template <class Char>
bool readShortNumeral(const Char* p, const Char* const end, double& value) {
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t integer = 0;  // wraps harmlessly for long numerals, which are refused
    long digits = 0;
    p = addDigits(p, end, integer, digits);
    long scale = 0;
    if (p != end && *p == '.') {
        const long before = digits;
        p = addDigits(p + 1, end, integer, digits);
        scale = before - digits;
    }
    if (p != end) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '-' || *p == '+')) {
            negativeExponent = *p == '-';
            ++p;
        }
        std::uint64_t exponent = 0;
        long exponentDigits = 0;
        p = addDigits(p, end, exponent, exponentDigits);
        if (p != end || exponentDigits == 0 || exponentDigits > 4) return false;
        const auto e = static_cast<long>(exponent);
        scale += negativeExponent ? -e : e;
    }
    if (digits == 0 || digits > 15 || scale < -kLargestExactPower || scale > kLargestExactPower)
        return false;
    const auto exact = static_cast<double>(integer);
    const double magnitude =
        scale < 0 ? exact / kExactPowersOfTen[-scale] : exact * kExactPowersOfTen[scale];
    value = negative ? -magnitude : magnitude;
    return true;
}

// ---------------------------------------------------------------------------------------
// DblToText
// ---------------------------------------------------------------------------------------

constexpr int kSignificantDigits = 15;

// A finite non-zero magnitude as at most 15 significant digits without trailing zeros:
// value = 0.d1d2...dn x 10^exponent.
struct Rounded {
    std::array<char, kSignificantDigits> digits{};
    int count = 0;
    int exponent = 0;
};

// Significant digits of the exact value that decide the rounding: 15 kept, the 16th
// decides. Eighteen correctly rounded digits show the 16th exactly unless they end in "500",
// where the exact expansion (at most 767 significant digits for a double) settles it.
constexpr int kProbeDigits = 18;
constexpr int kExactDigits = 800;

// Writes the first digits of magnitude (scientific, correctly rounded at `precision`
// significant digits, or the shortest digits that read back for precision 0) into all and
// returns how many, setting exponent10 to the exponent.
int leadingDigits(double magnitude, int precision, char* all, int& exponent10) {
    std::array<char, kExactDigits + 16> buffer;  // written by to_chars before it is read
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    const auto result =
        precision == 0
            ? std::to_chars(first, last, magnitude, std::chars_format::scientific)
            : std::to_chars(first, last, magnitude, std::chars_format::scientific, precision - 1);
    const char* p = buffer.data();
    const char* end = result.ptr;
    int count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') all[count++] = *p;
    }
    exponent10 = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent10);
    return count;
}

// The short decimals drawings are full of (1189.5, 0.25, 420000), without asking for their
// digits: with k the magnitude times 10^j rounded to an integer of at most 15 digits, the
// magnitude is the double nearest to k / 10^j exactly when dividing k by 10^j gives it back
// (both exact doubles, one correctly rounded division). Then k / 10^j lies within half a
// unit of the last place of the double, less than half a unit of its 15th digit, so it is
// the exact value rounded to 15 digits. j is as large as 15 digits of k allow; magnitudes
// between 2^-25 and 2^49 keep it between 0 and 22, the powers a double holds. Anything
// else is left to the general rounding (false). k keeps its trailing zeros.
bool shortDecimalOf(double magnitude, std::uint64_t& k, int& scale) {
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) -
                               1023;  // of a positive finite magnitude
    if (binaryExponent < -25 || binaryExponent > 48) return false;
    // magnitude < 2^(binaryExponent + 1) < 10^(upper + 1); 78913 / 2^18 is log10(2) from below.
    const int upper = ((binaryExponent + 1) * 78913) >> 18;
    scale = kSignificantDigits - 1 - upper;
    const double power = kExactPowersOfTen[scale];
    // A candidate only (magnitude * power < 10^15, so adding one half is exact); the
    // division below decides.
    k = static_cast<std::uint64_t>(magnitude * power + 0.5);
    constexpr std::uint64_t kFifteenDigits = 1'000'000'000'000'000;
    return k != 0 && k < kFifteenDigits && static_cast<double>(k) / power == magnitude;
}

bool roundShortDecimal(double magnitude, Rounded& r) {
    std::uint64_t k = 0;
    int scale = 0;
    if (!shortDecimalOf(magnitude, k, scale)) return false;
    while (k % 10 == 0) {
        k /= 10;
        --scale;
    }
    const auto written = std::to_chars(r.digits.data(), r.digits.data() + r.digits.size(), k);
    r.count = static_cast<int>(written.ptr - r.digits.data());
    r.exponent = r.count - scale;
    return true;
}

Rounded roundTo15Digits(double magnitude, bool shortcut) {
    if (Rounded r; shortcut && roundShortDecimal(magnitude, r)) return r;
    // The exact decimal value of the double, rounded half up at the 15th digit. When the
    // shortest digits that read back number 15 or fewer they are that rounding already: no
    // other numeral of 15 digits lies within half a unit of the last place of a normal
    // double (subnormals have fewer bits and take the long way).
    std::array<char, kExactDigits> all;  // digits written by leadingDigits before use
    int exponent10 = 0;
    const bool normal = magnitude >= std::numeric_limits<double>::min();
    int allCount = normal ? leadingDigits(magnitude, 0, all.data(), exponent10) : kProbeDigits;
    if (allCount > kSignificantDigits) {
        allCount = leadingDigits(magnitude, kProbeDigits, all.data(), exponent10);
        if (all[15] == '5' && all[16] == '0' && all[17] == '0')
            allCount = leadingDigits(magnitude, kExactDigits, all.data(), exponent10);
    }

    Rounded r;
    r.exponent = exponent10 + 1;
    r.count = allCount < kSignificantDigits ? allCount : kSignificantDigits;
    for (int k = 0; k < r.count; ++k)
        r.digits[static_cast<std::size_t>(k)] = all[static_cast<std::size_t>(k)];

    if (allCount > kSignificantDigits && all[kSignificantDigits] >= '5') {
        int k = r.count - 1;
        while (k >= 0 && r.digits[static_cast<std::size_t>(k)] == '9') {
            r.digits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++r.digits[static_cast<std::size_t>(k)];
        } else {
            // 99...9 carried over: one digit "1" and a higher exponent.
            r.digits[0] = '1';
            r.count = 1;
            ++r.exponent;
        }
    }
    while (r.count > 1 && r.digits[static_cast<std::size_t>(r.count - 1)] == '0') --r.count;

    // Rounding the largest doubles up would give a numeral beyond the range of a double,
    // which no reader takes back; those few values are written rounded down instead.
    constexpr std::string_view kLargest = "179769313486231";
    if (r.exponent == 309) {
        const std::string_view got(r.digits.data(), static_cast<std::size_t>(r.count));
        if (got > kLargest) {
            for (std::size_t k = 0; k < kLargest.size(); ++k) r.digits[k] = kLargest[k];
            r.count = static_cast<int>(kLargest.size());
        }
    }
    return r;
}

void appendDigits(std::u16string& out, const char* digits, int count) {
    for (int k = 0; k < count; ++k) out.push_back(static_cast<char16_t>(digits[k]));
}

}  // namespace

int TextToInt(std::u16string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint32_t magnitude = 0;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        if (!parseHex(text, i + 1, magnitude)) return 0;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        if (!parseHex(text, i + 2, magnitude)) return 0;
    } else {
        if (!parseDecimal(text, i, magnitude)) return 0;
        if (!negative && magnitude > 0x7FFFFFFFu) return 0;
    }
    // Unsigned arithmetic wraps, so "-$80000000" stays -2147483648 instead of overflowing.
    const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
    return static_cast<int>(static_cast<std::int32_t>(bits));
}

std::u16string IntToText(int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::u16string out;
    appendDigits(out, buffer.data(), static_cast<int>(result.ptr - buffer.data()));
    return out;
}

double TextToDbl(std::u16string_view text) {
    if (double value; readShortNumeral(text.data(), text.data() + text.size(), value)) return value;
    RealParts parts;
    if (!splitReal(text, parts)) return 0.0;
    if (parts.intDigits.empty() && parts.fracDigits.empty()) {
        return parts.negative ? -0.0 : 0.0;  // "." and the like
    }

    // Other short numerals: the ASCII copy goes to from_chars as it is.
    constexpr std::size_t kShortNumeral = 64;
    if (parts.numeral.size() <= kShortNumeral && parts.exponentDigits <= 4) {
        std::array<char, kShortNumeral> ascii;
        const std::size_t n = parts.numeral.size();
        for (std::size_t k = 0; k < n; ++k) ascii[k] = static_cast<char>(parts.numeral[k]);
        double value = 0.0;
        const auto parsed = std::from_chars(ascii.data(), ascii.data() + n, value);
        // Beyond the largest double, or so small that it rounds to zero.
        if (parsed.ec != std::errc() || parsed.ptr != ascii.data() + n) return 0.0;
        return parts.negative ? -value : value;
    }

    // All digits as one integer D with value = D x 10^exponent, without leading zeros.
    std::size_t skip = 0;
    const std::size_t total = parts.intDigits.size() + parts.fracDigits.size();
    const auto digitAt = [&](std::size_t k) {
        return k < parts.intDigits.size() ? parts.intDigits[k]
                                          : parts.fracDigits[k - parts.intDigits.size()];
    };
    while (skip < total && digitAt(skip) == u'0') ++skip;
    std::size_t last = total;
    while (last > skip && digitAt(last - 1) == u'0') --last;
    if (skip == last) return parts.negative ? -0.0 : 0.0;

    // Position of the last kept digit relative to the decimal point, as a power of ten.
    long long exponent = parts.exponent - static_cast<long long>(parts.fracDigits.size()) +
                         static_cast<long long>(total - last);
    std::array<char, kMaxSignificant + 32> buffer{};
    std::size_t len = 0;
    const std::size_t significant = last - skip;
    if (significant <= kMaxSignificant) {
        for (std::size_t k = skip; k < last; ++k) buffer[len++] = static_cast<char>(digitAt(k));
    } else {
        // The dropped tail ends in a non-zero digit, so "1" in its place rounds the same.
        for (std::size_t k = skip; k < skip + kMaxSignificant; ++k)
            buffer[len++] = static_cast<char>(digitAt(k));
        buffer[len++] = '1';
        exponent += static_cast<long long>(significant - kMaxSignificant) - 1;
    }
    // Far outside the range of a double: no need to ask from_chars.
    const long long magnitudeExponent = exponent + static_cast<long long>(len);
    if (magnitudeExponent > 400 || magnitudeExponent < -400) return 0.0;

    buffer[len++] = 'e';
    const auto written =
        std::to_chars(buffer.data() + len, buffer.data() + buffer.size(), exponent);
    double value = 0.0;
    const auto parsed = std::from_chars(buffer.data(), written.ptr, value);
    // Beyond the largest double, or so small that it rounds to zero.
    if (parsed.ec != std::errc()) return 0.0;
    return parts.negative ? -value : value;
}

namespace jwwgaibu {

double asciiToDbl(std::string_view text) {
    if (double value; readShortNumeral(text.data(), text.data() + text.size(), value)) return value;
    const std::u16string wide(text.begin(), text.end());  // rare: the general reading
    return TextToDbl(wide);
}

}  // namespace jwwgaibu

namespace {

// The eight bytes from p on, the first one lowest.
std::uint64_t wordAt(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The digits at the start of the eight bytes w (the first byte lowest), at most limit of
// them: how many, and their value. Branch-free, so that numerals of changing lengths cost
// no mispredicted loop ends.
struct DigitRun {
    std::size_t count;
    std::uint64_t value;
};

DigitRun leadingDigits(std::uint64_t w, std::size_t limit) {
    constexpr std::uint64_t kEvery = 0x0101010101010101u;
    const std::uint64_t t = w ^ (kEvery * '0');  // a digit's byte becomes its value, 0 to 9
    // Non-zero in each byte that is no digit: a high half, or a low half above 9 (adding 6
    // reaches 16). The low halves are masked first, so no byte carries into the next.
    const std::uint64_t notDigit =
        (t & (kEvery * 0xF0)) | (((t & (kEvery * 0x0F)) + kEvery * 6) & (kEvery * 0x10));
    std::size_t count = static_cast<std::size_t>(std::countr_zero(notDigit)) / 8;  // 8: all
    if (count > limit) count = limit;
    // The digits moved to the highest bytes, zeros (leading zeros) below them, then joined
    // pairwise: two digits per byte, four per 16 bits, eight in the whole word.
    const auto shift = static_cast<int>(4 * (8 - count));  // twice, so that 8 zeros is no UB
    std::uint64_t v = (t << shift) << shift;
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t kMask = 0x000000FF000000FFu;
    v = (((v & kMask) * (100 + (1000000ull << 32))) +
         (((v >> 16) & kMask) * (1 + (10000ull << 32)))) >>
        32;
    return {count, v};
}

constexpr std::uint64_t kIntegerPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

}  // namespace

namespace jwwgaibu {

double asciiToDblReadingAhead(std::string_view text) {
    if constexpr (std::endian::native != std::endian::little) return asciiToDbl(text);
    // The numerals readShortNumeral takes, with at most seven digits before the decimal
    // point and seven after it, computed as it computes them: the same integer and the same
    // power of ten, so the same double. Anything else goes to asciiToDbl.
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const DigitRun whole = leadingDigits(wordAt(p), static_cast<std::size_t>(end - p));
    p += whole.count;
    std::uint64_t integer = whole.value;
    std::size_t digits = whole.count;
    std::size_t fraction = 0;
    if (p != end && *p == '.') {
        ++p;
        const DigitRun part = leadingDigits(wordAt(p), static_cast<std::size_t>(end - p));
        p += part.count;
        integer = integer * kIntegerPowersOfTen[part.count] + part.value;
        digits += part.count;
        fraction = part.count;
    }
    if (p != end || digits == 0 || whole.count == 8 || fraction == 8) return asciiToDbl(text);
    const auto exact = static_cast<double>(integer);
    const double magnitude =
        fraction > 0 ? exact / kExactPowersOfTen[fraction] : exact * kExactPowersOfTen[0];
    return negative ? -magnitude : magnitude;
}

}  // namespace jwwgaibu

namespace {

using jwwgaibu::kLongestNumberText;

char16_t* putDigits(char16_t* p, const char* digits, int count) {
    for (int k = 0; k < count; ++k) *p++ = static_cast<char16_t>(digits[k]);
    return p;
}

char16_t* putZeros(char16_t* p, int count) {
    for (int k = 0; k < count; ++k) *p++ = u'0';
    return p;
}

// "00" to "99": two digits written at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the count lowest decimal digits of v, with leading zeros, just before end.
void putDigitsBefore(char16_t* end, std::uint64_t v, int count) {
    for (; count >= 2; count -= 2, v /= 100) {
        const char* pair = kDigitPairs + 2 * (v % 100);
        *--end = static_cast<char16_t>(pair[1]);
        *--end = static_cast<char16_t>(pair[0]);
    }
    if (count == 1) *--end = static_cast<char16_t>(u'0' + v % 10);
}

int decimalDigits(std::uint64_t v) {
    int count = 1;
    for (; v >= 100; v /= 100) count += 2;
    return count + (v >= 10 ? 1 : 0);
}

// A short decimal of at least 10^-4 written straight from the digits shortDecimalOf found:
// the text the general rounding writes for it, without its digits taken apart first. Null
// when the magnitude is no such decimal, or one written with an exponent.
char16_t* putShortDecimal(char16_t* p, double magnitude, bool negative, char16_t decimalSeparator) {
    std::uint64_t k = 0;
    int scale = 0;
    if (!shortDecimalOf(magnitude, k, scale)) return nullptr;
    // scale <= 22 and k < 10^15: the whole part and the scale digits after the point. The
    // whole part is that of the magnitude (taken without dividing k), or one more when k
    // rounded up to it: k >= whole * 10^scale, as rounding is monotonic, and k exceeds the
    // magnitude times 10^scale by at most one.
    std::uint64_t whole = 0;
    std::uint64_t fraction = k;
    if (scale <= kSignificantDigits) {
        const auto unit = static_cast<std::uint64_t>(kExactPowersOfTen[scale]);
        whole = static_cast<std::uint64_t>(magnitude);
        fraction = k - whole * unit;
        if (fraction >= unit) {
            ++whole;
            fraction -= unit;
        }
    }
    // Below 10^-4, four zeros or more after the point, the text takes an exponent.
    if (whole == 0 && scale >= 4 && static_cast<double>(fraction) < kExactPowersOfTen[scale - 4])
        return nullptr;
    if (negative) *p++ = u'-';
    const int wholeDigits = decimalDigits(whole);
    putDigitsBefore(p + wholeDigits, whole, wholeDigits);
    p += wholeDigits;
    if (fraction == 0) return p;
    *p++ = decimalSeparator;
    putDigitsBefore(p + scale, fraction, scale);
    p += scale;
    while (p[-1] == u'0') --p;  // the fraction is not 0, so a digit other than 0 stops it
    return p;
}

// Writes DblToText(value, decimalSeparator) from p on and returns its end; shortcut says
// whether short decimals may take putShortDecimal and roundShortDecimal.
char16_t* putNumber(char16_t* p, double value, char16_t decimalSeparator, bool shortcut) {
    if (std::isnan(value) || value == 0.0) {
        *p++ = u'0';
        return p;
    }
    if (shortcut && std::isfinite(value)) {
        if (char16_t* end =
                putShortDecimal(p, value < 0 ? -value : value, value < 0, decimalSeparator))
            return end;
    }
    if (std::isinf(value)) {
        // Infinities never come from the host; they are written as the largest finite value
        // so the text still reads back as a number.
        value =
            value < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    const Rounded r = roundTo15Digits(value < 0 ? -value : value, shortcut);

    if (value < 0) *p++ = u'-';
    const int e = r.exponent;
    if (e >= -3 && e <= kSignificantDigits) {
        if (e >= 1) {
            if (r.count <= e) {
                p = putDigits(p, r.digits.data(), r.count);
                p = putZeros(p, e - r.count);
            } else {
                p = putDigits(p, r.digits.data(), e);
                *p++ = decimalSeparator;
                p = putDigits(p, r.digits.data() + e, r.count - e);
            }
        } else {
            *p++ = u'0';
            *p++ = decimalSeparator;
            p = putZeros(p, -e);
            p = putDigits(p, r.digits.data(), r.count);
        }
    } else {
        *p++ = static_cast<char16_t>(r.digits[0]);
        if (r.count > 1) {
            *p++ = decimalSeparator;
            p = putDigits(p, r.digits.data() + 1, r.count - 1);
        }
        *p++ = u'E';
        std::array<char, 8> exponent{};  // to_chars writes "-" for negatives, never "+"
        const auto written =
            std::to_chars(exponent.data(), exponent.data() + exponent.size(), e - 1);
        p = putDigits(p, exponent.data(), static_cast<int>(written.ptr - exponent.data()));
    }
    return p;
}

void appendNumber(std::u16string& out, double value, char16_t decimalSeparator, bool shortcut) {
    std::array<char16_t, kLongestNumberText> text;  // written before it is read
    const char16_t* const end = putNumber(text.data(), value, decimalSeparator, shortcut);
    out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

}  // namespace

namespace jwwgaibu {

char16_t* putDblText(char16_t* out, double value, char16_t decimalSeparator) {
    return putNumber(out, value, decimalSeparator, true);
}

void appendDblText(std::u16string& out, double value, char16_t decimalSeparator) {
    appendNumber(out, value, decimalSeparator, true);
}

void appendDblTextGenerally(std::u16string& out, double value, char16_t decimalSeparator) {
    appendNumber(out, value, decimalSeparator, false);
}

}  // namespace jwwgaibu

std::u16string DblToText(double value, char16_t decimalSeparator) {
    std::u16string out;
    out.reserve(24);
    jwwgaibu::appendDblText(out, value, decimalSeparator);
    return out;
}

std::u16string DblToText(double value) {
    return DblToText(value, u'.');
}

char16_t UserDecimalSeparator() {
    // Read once: the regional settings are taken as they were when first needed.
    static const char16_t separator = jwwgaibu::platform::userDecimalSeparator();
    return separator;
}
