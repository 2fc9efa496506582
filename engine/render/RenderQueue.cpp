#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace eng {

void RenderQueue::clear() {
    commands_.clear();
    zStack_.clear();
    counter_ = 0;
    needsSort_ = false;
}

void RenderQueue::pushGlobalZ(float z) {
    // A node without its own global z-order draws with its parent's.
    zStack_.push_back(z != 0.0f ? z : (zStack_.empty() ? 0.0f : zStack_.back()));
}

void RenderQueue::popGlobalZ() {
    if (!zStack_.empty()) zStack_.pop_back();
}

void RenderQueue::addQuad(Texture* texture, const Rect& sourcePx, bool rotated, const Affine& world, Size quadSize,
                          Vec2 quadOrigin, Color4B color) {
    if (color.a == 0) return;
    DrawCommand c;
    c.globalZ = zStack_.empty() ? 0.0f : zStack_.back();
    c.order = counter_++;
    c.texture = texture;
    c.sourcePx = sourcePx;
    c.rotated = rotated;
    const Vec2 o = quadOrigin;
    c.corners[0] = world.apply(o);
    c.corners[1] = world.apply({o.x + quadSize.x, o.y});
    c.corners[2] = world.apply({o.x + quadSize.x, o.y + quadSize.y});
    c.corners[3] = world.apply({o.x, o.y + quadSize.y});
    c.color = color;
    if (!commands_.empty() && c.globalZ != commands_.back().globalZ) needsSort_ = true;
    commands_.push_back(c);
}

void RenderQueue::addSolid(const Affine& world, Size size, Color4B color) {
    addQuad(nullptr, {}, false, world, size, {0, 0}, color);
}

const std::vector<DrawCommand>& RenderQueue::sorted() {
    if (needsSort_) {
        std::stable_sort(commands_.begin(), commands_.end(),
                         [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
        needsSort_ = false;
    }
    return commands_;
}

}  // namespace eng
