// The short-decimal path of the dump's numbers against nlohmann::json's general one: every
// number it takes must come out in the same bytes, on decimals of every length and scale,
// their neighbours one ulp away, powers of two and random bit patterns.

#include "json_short_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using tovrek::cli::shortDecimalToChars;

struct Tally {
    long taken = 0;
    long seen = 0;
};

// Compares one number; counts whether the short path took it.
void expectSameAsGeneral(double v, Tally& tally) {
    char fast[48];
    char general[64];
    char* const fastEnd = shortDecimalToChars(fast, v);
    ++tally.seen;
    if (!fastEnd) return;
    ++tally.taken;
    char* const generalEnd = nlohmann::detail::to_chars(general, general + sizeof general, v);
    ASSERT_EQ(std::string(fast, fastEnd), std::string(general, generalEnd))
        << "bits " << std::hex << std::bit_cast<std::uint64_t>(v);
}

TEST(ShortDecimal, WritesWhatNlohmannWritesForDecimalsAndTheirNeighbours) {
    std::mt19937_64 random(20270102);
    Tally decimals;
    Tally neighbours;
    for (int n = 0; n < 3'000'000; ++n) {
        const int digits = 1 + static_cast<int>(random() % 17);  // up to 17: some too long
        std::uint64_t limit = 1;
        for (int d = 0; d < digits; ++d) limit *= 10;
        const auto k = static_cast<double>(random() % limit);
        const int j = static_cast<int>(random() % 23);
        double scale = 1;
        for (int d = 0; d < j; ++d) scale *= 10;
        const double v = (random() % 2 ? -1 : 1) * (k / scale);  // the nearest double
        expectSameAsGeneral(v, decimals);
        expectSameAsGeneral(std::nextafter(v, 0.0), neighbours);
        expectSameAsGeneral(std::nextafter(v, v * 2), neighbours);
        if (HasFatalFailure()) return;
    }
    // The path is worth having: it takes most of these that are in its range (about half of
    // them are too long or too small for it).
    EXPECT_GT(decimals.taken, decimals.seen / 3);
}

TEST(ShortDecimal, WritesWhatNlohmannWritesForPowersOfTwoAndRandomBits) {
    Tally tally;
    for (int e = -40; e < 60; ++e) {
        for (const double m : {1.0, -1.0, 1.5, 0.75}) {
            const double v = std::ldexp(m, e);
            expectSameAsGeneral(v, tally);
            expectSameAsGeneral(std::nextafter(v, 0.0), tally);
            expectSameAsGeneral(std::nextafter(v, v * 4), tally);
        }
    }
    for (const double v :
         {0.0, -0.0, 1e-4, 9.999999999999999e-5, 1e15, 999999999999999.0, 999999999999999.9,
          0.1 + 0.2, 1e15 - 0.125, 123456789012345.6, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()}) {
        char out[48];
        if (!std::isfinite(v) || v == 0) {
            EXPECT_EQ(shortDecimalToChars(out, v), nullptr) << v;
            continue;
        }
        expectSameAsGeneral(v, tally);
    }
    std::mt19937_64 random(7);
    for (int n = 0; n < 1'000'000; ++n) {
        double v;
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) expectSameAsGeneral(v, tally);
        // Random values of a drawing's range too, mostly long decimals.
        expectSameAsGeneral(std::ldexp(static_cast<double>(random() >> 11), -40), tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.taken, 0);
}

}  // namespace
