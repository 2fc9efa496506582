#include "engine/render/DirtyArea.h"

#include <algorithm>
#include <utility>

#include "engine/render/CachedGroup.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// How far ahead in the last frame's commands a kept one is looked for: enough for the commands
// one change adds or removes; beyond it the commands in between count as changed, which only
// draws more.
constexpr std::size_t kLookAhead = 256;
// More separate rectangles are merged, the pair that grows least first: each costs a pass
// over the commands.
constexpr std::size_t kMaxRects = 4;
// Pixels a merge may add and still count as free: a pass over the commands costs about that.
constexpr std::int64_t kMergeSlack = 64 * 64;

std::int64_t area(const PixelRect& r) {
    return r.w > 0 && r.h > 0 ? std::int64_t{r.w} * r.h : 0;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (area(a) == 0) return b;
    if (area(b) == 0) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// Whether drawing the two as one costs about what drawing them apart does: the union adds
// little area to theirs. (A row and a column crossing stay apart: their union is the board.)
bool worthMerging(const PixelRect& a, const PixelRect& b) {
    return area(unite(a, b)) <= area(a) + area(b) + kMergeSlack;
}

PixelRect clipped(PixelRect r, int width, int height) {
    const int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, 0, height);
    const int x1 = std::clamp(r.x + r.w, 0, width), y1 = std::clamp(r.y + r.h, 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds `r`, merged with every rectangle that is worth merging with; then, while there are too
// many, the pair whose union adds the least area. The parts may overlap: each is drawn whole.
void add(std::vector<PixelRect>& rects, PixelRect r) {
    if (area(r) == 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (!worthMerging(rects[i], r)) continue;
            r = unite(rects[i], r);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    rects.push_back(r);
    while (rects.size() > kMaxRects) {
        std::size_t bestI = 0, bestJ = 1;
        std::int64_t bestGrowth = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const std::int64_t growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestI = i, bestJ = j;
            }
        const PixelRect u = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestI));
        add(rects, u);
    }
}

}  // namespace

PixelRect DirtyArea::boundsOf(const DrawCommand& c, const OutputMapping& m, int width, int height) {
    if (c.group) return {0, 0, width, height};  // a backdrop: the whole output, or about
    if (isAxisAligned(c) && !c.rotated)
        return clipped(c.texture ? softwarePixels(placeUpright(c, m)) : solidPixels(c, m), width, height);
    // Turned: the corners' span and a pixel around it.
    float minX = m.px(c.corners[0].x), maxX = minX, minY = m.py(c.corners[0].y), maxY = minY;
    for (const Vec2& corner : c.corners) {
        minX = std::min(minX, m.px(corner.x));
        maxX = std::max(maxX, m.px(corner.x));
        minY = std::min(minY, m.py(corner.y));
        maxY = std::max(maxY, m.py(corner.y));
    }
    const PixelRect low = softwarePixels({minX - 1, minY - 1, 0, 0, false, false});
    const PixelRect high = softwarePixels({maxX + 2, maxY + 2, 0, 0, false, false});
    return clipped({low.x, low.y, high.x - low.x, high.y - low.y}, width, height);
}

DirtyArea::Result DirtyArea::update(const std::vector<DrawCommand>& commands, const OutputMapping& m,
                                    int width, int height) {
    const bool sameOutput = known_ && width == width_ && height == height_ && m == mapping_;
    next_.clear();
    next_.reserve(commands.size());
    for (const DrawCommand& c : commands) {
        Key k;
        k.texture = c.texture ? c.texture->id() : 0;
        k.group = c.group ? c.group->id() : 0;
        k.revision = c.group ? c.group->revision() : 0;
        k.sourcePx = c.sourcePx;
        k.rotated = c.rotated;
        for (int i = 0; i < 4; ++i) k.corners[i] = c.corners[i];
        k.color = c.color;
        k.groupOffset = c.groupOffset;
        next_.push_back({k, boundsOf(c, m, width, height)});
    }
    Result result;
    if (sameOutput) {
        result.whole = false;
        const PixelRect everything{0, 0, width, height};
        std::size_t j = 0;  // the first of the last frame's commands not yet passed
        for (const Entry& e : next_) {
            const std::size_t end = std::min(last_.size(), j + kLookAhead);
            std::size_t k = j;
            while (k < end && !(last_[k].key == e.key)) ++k;
            if (k == end) {
                add(result.rects, e.bounds);  // new or changed
                continue;
            }
            for (; j < k; ++j) add(result.rects, last_[j].bounds);  // gone
            ++j;
        }
        for (; j < last_.size(); ++j) add(result.rects, last_[j].bounds);
        // Most of the output: drawing it whole costs no more.
        std::int64_t marked = 0;
        for (const PixelRect& r : result.rects) marked += area(r);
        if (marked * 4 >= area(everything) * 3) result = Result{};
    }
    std::swap(last_, next_);
    known_ = true;
    width_ = width;
    height_ = height;
    mapping_ = m;
    return result;
}

}  // namespace eng
