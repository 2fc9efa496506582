#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/web/FrameDifference.h"

namespace {

using tessellon::web::changedRegion;
using tessellon::web::PixelRect;

TEST(ChangedRegion, BoundsEveryChangedPixelAndNothingMore) {
    constexpr int w = 7, h = 5, pitch = 8;  // rows with a spare pixel, as a padded surface has
    struct Case {
        std::vector<std::pair<int, int>> changed;  // x, y
        PixelRect expected;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{6, 4}}, {6, 4, 1, 1}},
        {{{2, 1}, {5, 3}}, {2, 1, 4, 3}},
        {{{5, 1}, {1, 3}}, {1, 1, 5, 3}},  // the widest row is not the first
        {{{3, 0}, {3, 4}}, {3, 0, 1, 5}},  // unchanged rows between changed ones
        {{{0, 2}, {6, 2}}, {0, 2, 7, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> before(pitch * h, 0xff102030u), now = before;
        for (int i = 0; i < h; ++i) before[i * pitch + 7] = now[i * pitch + 7] + 1;  // padding differs
        for (const auto& [x, y] : c.changed) now[y * pitch + x] ^= 0x00ff0000u;
        EXPECT_EQ(changedRegion(before.data(), now.data(), w, h, pitch), c.expected) << c.changed.size();
    }
}

}  // namespace
