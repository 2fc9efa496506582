/*
 * Puts the same input through eng::portable and through the plain eng functions and demands equal
 * results. Writing is checked on chosen edge values and seeded random doubles; reading is checked
 * on the texts of those doubles plus handwritten awkward ones, as double and as float.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/text/RealText.h"

// The portable conversions (used where <charconv> has no floating point) must write and read
// exactly what the standard library does, so that every build writes the same files.
namespace {

std::vector<double> sampleDoubles() {
    // Includes both zeros, the smallest subnormal (5e-324) and both ends of the normal range.
    // 9007199254740993 is 2^53 + 1, which no double holds, so it is stored as 9007199254740992.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.5,
                                  2.5,
                                  100.0,
                                  1e20,
                                  1e21,
                                  1e22,
                                  1e-5,
                                  1e-7,
                                  1.5e-7,
                                  123456789.0,
                                  1234567890123456789.0,
                                  0.3,
                                  2.0 / 3.0,
                                  42.25,
                                  49.875,
                                  275.0,
                                  480.0,
                                  800.0,
                                  1e100,
                                  1e-300,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  9007199254740993.0,
                                  0.000123,
                                  1234.5678,
                                  1e15,
                                  1e16,
                                  1e17};
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread over all exponents, subnormals included. About 1 pattern in 2048 is
        // an infinity or a NaN and is dropped.
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(d)) values.push_back(d);
    }
    std::uniform_int_distribution<int> digits(0, 99999), exponent(-12, 12);
    // Random bits seldom give short decimals, so these add some: 1234 with exponent -2 gives about
    // 12.34.
    for (int i = 0; i < 5000; ++i) values.push_back(digits(random) * std::pow(10.0, exponent(random)));
    return values;
}

TEST(RealText, PortableTextEqualsTheStandardLibrarys) {
    for (double d : sampleDoubles())
        ASSERT_EQ(eng::portable::shortestRealText(d), eng::shortestRealText(d)) << std::hexfloat << d;
}

TEST(RealText, PortableReadingEqualsTheStandardLibrarys) {
    // Covers prefixes that end early ("2.5,3"), exponents without digits ("1e+") and range limits:
    // 3.5e38 fits a double but exceeds the largest float, about 3.4028e38.
    std::vector<std::string> texts = {
        "0",     "-0",       "1",         "1.",     ".5",       "-.5",    "1e5",      "1E-5",
        "1e",    "1e+",      "1e+3x",     "2.5,3",  "inf",      "-INF",   "Infinity", "infinit",
        "nan",   "NaN(123)", "nan(",      "+1",     " 1",       "",       "-",        ".",
        "0x10",  "1e400",    "-1e400",    "1e-400", "4.9e-324", "1e-320", "3.4e38",   "3.5e38",
        "1e-46", "1e-40",    "00012.500", "12}",    "e5",       "1.5.5",  "-e1"};
    for (double d : sampleDoubles()) texts.push_back(eng::shortestRealText(d));
    for (const std::string& text : texts) {
        // Both start from the same value, so a reader that leaves its output untouched while the
        // other writes to it shows up as a difference.
        double expected = -7, actual = -7;
        ASSERT_EQ(eng::portable::readRealPrefix(text, actual), eng::readRealPrefix(text, expected)) << text;
        // NaN has many bit patterns, so only being NaN is compared. Other values are compared by
        // bits, since == would accept 0 for -0.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << text;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected)) << text;
        }
        // Float is read on its own because narrowing a double would round twice and could differ
        // in the last bit.
        float expectedF = -7, actualF = -7;
        ASSERT_EQ(eng::portable::readRealPrefix(text, actualF), eng::readRealPrefix(text, expectedF)) << text;
        if (!std::isnan(expectedF)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actualF), std::bit_cast<std::uint32_t>(expectedF)) << text;
        }
    }
}

}  // namespace
