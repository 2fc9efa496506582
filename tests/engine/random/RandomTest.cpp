/*
 * Pins down the draws of the one generator that all callers share. Its state carries over from
 * test to test, so each test seeds it first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/random/Random.h"

namespace {

using eng::Random;

TEST(Random, IsTheStandardMersenneTwister) {
    // The standard fixes the 10000th output of a default-seeded std::mt19937.
    Random::seed(5489u);
    // Skips 9999 outputs, so the next call yields the 10000th.
    Random::generator().discard(9999);
    EXPECT_EQ(Random::generator()(), 4123659995u);
}

TEST(Random, UniformIntDrawsLikeTheStandardDistribution) {
    // Recorded games replay only if every draw matches std::uniform_int_distribution exactly.
    Random::seed(2024u);
    std::mt19937 reference(2024u);
    for (int i = 0; i < 200; ++i) {
        // The reference uses a new distribution for each draw. Both generators must also advance
        // by the same amount, or later draws would differ.
        std::uniform_int_distribution<int> distribution(0, 2147483647);
        ASSERT_EQ(Random::uniformInt(0, 2147483647), distribution(reference)) << "draw " << i;
    }
}

TEST(Random, SameSeedSameSequence) {
    Random::seed(77u);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::uniformInt(-5, 5));
    Random::seed(77u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::uniformInt(-5, 5), first[static_cast<std::size_t>(i)]);
}

TEST(Random, RangeIsClosedAtBothEnds) {
    Random::seed(1u);
    std::set<int> seen;
    // With three possible values, 500 draws make a missed one practically impossible.
    for (int i = 0; i < 500; ++i) {
        const int value = Random::uniformInt(3, 5);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST(Random, DegenerateRanges) {
    Random::seed(9u);
    EXPECT_EQ(Random::uniformInt(7, 7), 7);
    // Copies the full state, so the comparison below notices even a single draw.
    const auto before = Random::generator();
    EXPECT_EQ(Random::uniformInt(8, 2), 8) << "an empty range gives its lower bound";
    EXPECT_EQ(Random::generator(), before) << "and draws nothing";
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    // This range has 2^32 values, a count that does not fit in an int.
    const int any = Random::uniformInt(lo, hi);
    EXPECT_TRUE(any >= lo && any <= hi);
}

}  // namespace
