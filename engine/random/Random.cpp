#include "engine/random/Random.h"

namespace eng {

std::mt19937& Random::generator() {
    // Seeded from the system once per run, so that every game deals new pieces; tests seed it.
    static std::mt19937 shared{std::random_device{}()};
    return shared;
}

void Random::seed(std::uint32_t s) {
    generator().seed(s);
}

int Random::uniformInt(int lo, int hi) {
    // The distribution's behaviour is undefined for an empty range.
    if (hi < lo) return lo;
    std::uniform_int_distribution<int> distribution(lo, hi);
    return distribution(generator());
}

}  // namespace eng
