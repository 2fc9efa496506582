#include "engine/render/FramePrefixCache.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/render/CachedGroup.h"
#include "engine/render/Texture.h"

namespace eng {

FramePrefixCache::FramePrefixCache(SDL_Renderer* renderer, std::uint32_t format)
    : renderer_(renderer), format_(format) {}

FramePrefixCache::~FramePrefixCache() {
    for (Copy& c : copies_)
        if (c.texture) SDL_DestroyTexture(c.texture);
}

void FramePrefixCache::abandon() {
    for (Copy& c : copies_) c = {};
}

namespace {

// Copying a pixel costs a small part of blending one (a sixteenth or less on SDL's software
// renderer): the cost of drawing a command again is counted in blended pixels.
constexpr std::int64_t kCopiesPerBlend = 16;
constexpr std::int64_t kWorthKeeping = 4;

std::int64_t areaOf(const PixelRect& p) {
    return p.w > 0 && p.h > 0 ? std::int64_t{p.w} * p.h : 0;
}

// The output pixels a turned quad's corners span.
std::int64_t spannedArea(const DrawCommand& c, const OutputMapping& m) {
    float minX = m.px(c.corners[0].x), maxX = minX, minY = m.py(c.corners[0].y), maxY = minY;
    for (const Vec2& corner : c.corners) {
        minX = std::min(minX, m.px(corner.x));
        maxX = std::max(maxX, m.px(corner.x));
        minY = std::min(minY, m.py(corner.y));
        maxY = std::max(maxY, m.py(corner.y));
    }
    // Beyond a few screens the exact figure does not matter (and must stay in range).
    const float area = (maxX - minX) * (maxY - minY);
    return area >= 0 && area < 1e12f ? static_cast<std::int64_t>(area) : std::int64_t{1} << 40;
}

}  // namespace

FramePrefixCache::Key FramePrefixCache::keyOf(const DrawCommand& c, const OutputMapping& m) const {
    Key k;
    k.color = c.color;
    if (c.group) {
        k.group = c.group->id();
        k.revision = c.group->revision();
        k.cost = std::int64_t{width_} * height_ / kCopiesPerBlend;  // one copy of its picture
        return k;
    }
    k.sourcePx = c.sourcePx;
    k.rotated = c.rotated;
    if (!isAxisAligned(c) || c.rotated) {
        k.texture = c.texture ? c.texture->id() : 0;
        for (int i = 0; i < 4; ++i) k.corners[i] = c.corners[i];
        k.cost = spannedArea(c, m);
    } else if (c.texture) {
        k.texture = c.texture->id();
        const UprightQuad q = placeUpright(c, m);
        k.pixels = softwarePixels(q);
        k.flipX = q.flipX;
        k.flipY = q.flipY;
        const bool copied = c.texture->isOpaque() && c.color == Color4B{255, 255, 255, 255};
        k.cost = areaOf(k.pixels) / (copied ? kCopiesPerBlend : 1);
    } else {
        k.pixels = solidPixels(c, m);
        k.cost = areaOf(k.pixels);
    }
    return k;
}

FramePrefixCache::Plan FramePrefixCache::begin(const std::vector<DrawCommand>& commands,
                                               const OutputMapping& m, int width, int height) {
    if (width != width_ || height != height_ || !(m == mapping_)) {
        width_ = width;
        height_ = height;
        mapping_ = m;
        last_.clear();
    }
    std::vector<Key>& keys = next_;
    keys.clear();
    for (const DrawCommand& c : commands) keys.push_back(keyOf(c, m));
    std::size_t common = 0;
    while (common < keys.size() && common < last_.size() && keys[common] == last_[common]) ++common;
    // A copy holds some earlier frame's first commands, which every frame since began with:
    // it serves while this frame begins with them too.
    restoredFrom_ = -1;
    for (int i = 0; i < 2; ++i) {
        Copy& c = copies_[i];
        if (c.commands > common) c.commands = 0;
        if (c.commands > 0 && (restoredFrom_ < 0 || c.commands > copies_[restoredFrom_].commands))
            restoredFrom_ = i;
    }
    Plan plan;
    if (restoredFrom_ >= 0 &&
        SDL_RenderCopy(renderer_, copies_[restoredFrom_].texture, nullptr, nullptr) == 0)
        plan.restored = copies_[restoredFrom_].commands;
    else
        restoredFrom_ = -1;
    // A longer beginning is kept once where the frame changes has held still for a frame (with
    // nothing kept, at once), and only when drawing it again would cost several times what
    // reading the output back does (about a screenful of copied pixels).
    std::int64_t saved = 0;
    for (std::size_t i = plan.restored; i < common; ++i) saved += keys[i].cost;
    if (common > plan.restored && (common == lastCommon_ || plan.restored == 0) &&
        saved >= kWorthKeeping * std::int64_t{width} * height / kCopiesPerBlend)
        plan.keepAt = common;
    lastCommon_ = common;
    std::swap(last_, next_);
    return plan;
}

bool FramePrefixCache::ensureTexture(Copy& copy) {
    int w = 0, h = 0;
    if (copy.texture && SDL_QueryTexture(copy.texture, nullptr, nullptr, &w, &h) == 0 && w == width_ &&
        h == height_)
        return true;
    if (copy.texture) SDL_DestroyTexture(copy.texture);
    copy.texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!copy.texture) return false;
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_NONE);
    return true;
}

void FramePrefixCache::keep(std::size_t count) {
    // Into the copy this frame did not start from; emptied first, so that a failed read-back
    // leaves no stale copy behind.
    Copy& copy = copies_[restoredFrom_ == 0 ? 1 : 0];
    copy.commands = 0;
    if (count == 0 || width_ <= 0 || height_ <= 0 || !ensureTexture(copy)) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy.texture, nullptr, &pixels, &pitch) != 0) return;
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, format_, pixels, pitch) == 0;
    SDL_UnlockTexture(copy.texture);
    if (read) copy.commands = count;
}

}  // namespace eng
