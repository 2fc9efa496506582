/*
 * Builds a list of draw commands in visit order and sorts it by global z only when the z values
 * pushed differ. Groups share that list: an open group is the tail from its start index, which
 * endGroup sorts and moves out into the group. The z stack supplies the z of each command as it is
 * added, so pushes and pops must pair up around a node's visit.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <iterator>

#include "engine/render/CachedGroup.h"

namespace eng {

namespace {
void sortByGlobalZ(std::vector<DrawCommand>::iterator first, std::vector<DrawCommand>::iterator last) {
    // Stability keeps commands of equal z in visit order; the order field is not compared.
    std::stable_sort(first, last,
                     [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
}
}  // namespace

void RenderQueue::clear() {
    commands_.clear();
    zStack_.clear();
    open_.clear();
    counter_ = 0;
    needsSort_ = false;
}

void RenderQueue::pushGlobalZ(float z) {
    // A node without its own global z-order draws with its parent's.
    zStack_.push_back(z != 0.0f ? z : currentGlobalZ());
}

void RenderQueue::popGlobalZ() {
    if (!zStack_.empty()) zStack_.pop_back();
}

void RenderQueue::push(const DrawCommand& c) {
    const std::size_t start = open_.empty() ? 0 : open_.back().start;
    // Only commands of the innermost list are compared, so a group's first command has no
    // predecessor. Any change of z sets the flag, even an upward one such as 0 then 1.
    if (commands_.size() > start && c.globalZ != commands_.back().globalZ) needsSort_ = true;
    commands_.push_back(c);
}

void RenderQueue::addQuad(Texture* texture, const Rect& sourcePx, bool rotated, const Affine& world,
                          Size quadSize, Vec2 quadOrigin, Color4B color) {
    if (color.a == 0) return;
    DrawCommand c;
    c.globalZ = currentGlobalZ();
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
    push(c);
}

void RenderQueue::addSolid(const Affine& world, Size size, Color4B color) {
    addQuad(nullptr, {}, false, world, size, {0, 0}, color);
}

void RenderQueue::beginGroup() {
    // The outer list's flag is set aside so that the group's own z values cannot mark that list
    // unsorted.
    open_.push_back({commands_.size(), needsSort_});
    needsSort_ = false;
}

void RenderQueue::endGroup(CachedGroup& group) {
    if (open_.empty()) return;
    const OpenGroup g = open_.back();
    open_.pop_back();
    const auto first = commands_.begin() + static_cast<std::ptrdiff_t>(g.start);
    if (needsSort_) sortByGlobalZ(first, commands_.end());
    group.replaceCommands(
        std::vector<DrawCommand>(std::make_move_iterator(first), std::make_move_iterator(commands_.end())));
    commands_.erase(first, commands_.end());
    needsSort_ = g.outerNeedsSort;
}

void RenderQueue::addGroup(const CachedGroup& group, Vec2 offset) {
    DrawCommand c;
    c.globalZ = currentGlobalZ();
    c.order = counter_++;
    c.group = &group;
    c.groupOffset = offset;
    push(c);
}

std::vector<DrawCommand> translated(const std::vector<DrawCommand>& commands, Vec2 offset) {
    std::vector<DrawCommand> moved = commands;
    for (DrawCommand& c : moved) {
        for (Vec2& corner : c.corners) corner = corner + offset;
        if (c.group) c.groupOffset = c.groupOffset + offset;  // an inner group moves along
    }
    return moved;
}

const std::vector<DrawCommand>& RenderQueue::sorted() {
    // While a group is open the flag describes that group alone, so the list is returned as it
    // stands.
    if (needsSort_ && open_.empty()) {
        sortByGlobalZ(commands_.begin(), commands_.end());
        needsSort_ = false;
    }
    return commands_;
}

}  // namespace eng
