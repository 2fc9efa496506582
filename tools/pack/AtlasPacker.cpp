/*
 * Finds a compact texture by packing the same frames at a series of widths with stb_rect_pack.
 * Each attempt reports the extent it really used, and layOutAtlas compares these extents rather
 * than the widths tried.
 */
#include "AtlasPacker.h"

#include <stb_rect_pack.h>

#include <algorithm>

namespace tessellon::tools {
namespace {

constexpr int kWidthStep = 16;

std::optional<AtlasLayout> tryWidth(const std::vector<FrameSize>& frames, int padding, int width,
                                    int maxSide) {
    std::vector<stbrp_rect> rects(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].width + padding;
        rects[i].h = frames[i].height + padding;
    }
    // One node per pixel of width lets stb_rect_pack place rectangles without rounding their
    // widths up.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, maxSide, nodes.data(), width);
    if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1) return std::nullopt;

    // Each frame sits in the middle of its padded cell: `padding` pixels between frames, half of it at the
    // rim.
    AtlasLayout layout;
    // With padding 4 a frame 10 wide gets a cell of 14 and starts 2 pixels in.
    const int rim = padding / 2;
    // The packer hands the rectangles back in their original order, so spots[i] belongs to
    // frames[i].
    for (const stbrp_rect& rect : rects) {
        layout.width = std::max(layout.width, rect.x + rect.w);
        layout.height = std::max(layout.height, rect.y + rect.h);
        layout.spots.push_back({rect.x + rim, rect.y + rim});
    }
    if (layout.width > maxSide || layout.height > maxSide) return std::nullopt;
    return layout;
}

}  // namespace

std::optional<AtlasLayout> layOutAtlas(const std::vector<FrameSize>& frames, int padding, int maxSide) {
    std::optional<AtlasLayout> best;
    // A maxSide of 100 ends the search at 96; widths that cannot hold the frames are skipped.
    for (int width = kWidthStep; width <= maxSide; width += kWidthStep) {
        auto layout = tryWidth(frames, padding, width, maxSide);
        if (!layout) continue;
        const long area = static_cast<long>(layout->width) * layout->height;
        const long bestArea = best ? static_cast<long>(best->width) * best->height : 0;
        // For equal areas the shorter longest side wins: 64 × 64 replaces 32 × 128. A full tie
        // keeps the earlier layout.
        const bool squarer = best && area == bestArea &&
                             std::max(layout->width, layout->height) < std::max(best->width, best->height);
        if (!best || area < bestArea || squarer) best = std::move(layout);
    }
    return best;
}

}  // namespace tessellon::tools
