#pragma once

#include <optional>
#include <vector>

namespace tessellon::tools {

struct FrameSize {
    int width = 0, height = 0;
};

struct AtlasLayout {
    int width = 0, height = 0;
    struct Spot {
        int x = 0, y = 0;
    };
    std::vector<Spot> spots;  // top-left corner of each frame, in the order the sizes were given
};

/// Places the frames in the smallest texture (by area) no larger than maxSide on either side, with
/// `padding` transparent pixels between neighbouring frames. Nothing when they cannot all fit.
std::optional<AtlasLayout> layOutAtlas(const std::vector<FrameSize>& frames, int padding, int maxSide);

}  // namespace tessellon::tools
