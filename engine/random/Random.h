#pragma once

#include <cstdint>
#include <random>

namespace eng {

/// The engine's one shared pseudo-random generator, a 32-bit Mersenne Twister.
///
/// Main thread only. Tests seed it to make a run repeatable.
class Random {
  public:
    /// The shared generator; seeded from the system at first use (a new deal every run) until
    /// seed() is called.
    static std::mt19937& generator();

    /// Restarts the shared generator's sequence from `s`.
    static void seed(std::uint32_t s);

    /// A uniform integer in the closed range [lo, hi] drawn with std::uniform_int_distribution.
    /// When hi < lo the range is empty: returns lo and draws nothing.
    static int uniformInt(int lo, int hi);
};

}  // namespace eng
