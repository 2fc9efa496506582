#include "engine/render/FramePrefixCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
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

std::int64_t spannedArea(const DrawCommand& c, const OutputMapping& m) {
    const UprightQuad q = cornerSpan(c, m);
    // Beyond a few screens the exact figure does not matter (and must stay in range).
    const float area = q.w * q.h;
    return area >= 0 && area < 1e12f ? static_cast<std::int64_t>(area) : std::int64_t{1} << 40;
}

}  // namespace

FramePrefixCache::Key FramePrefixCache::keyOf(const DrawCommand& c, const OutputMapping& m) const {
    Key k;
    k.color = c.color;
    if (c.group) {
        k.group = c.group->id();
        k.revision = c.group->revision();
        k.pixels = groupPixelOffset(c, m);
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

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t bitsOf(float f) {
    std::uint32_t bits = 0;  // no std::bit_cast in every standard library the game is built with
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

std::uint64_t FramePrefixCache::Key::hash() const {
    std::uint64_t h = mix(mix(mix(0, texture), group), revision);
    for (const int v : {pixels.x, pixels.y, pixels.w, pixels.h}) h = mix(h, static_cast<std::uint32_t>(v));
    for (const Vec2& c : corners) h = mix(mix(h, bitsOf(c.x)), bitsOf(c.y));
    for (const float v : {sourcePx.origin.x, sourcePx.origin.y, sourcePx.size.x, sourcePx.size.y})
        h = mix(h, bitsOf(v));
    h = mix(h, (std::uint64_t{color.r} << 24) | (std::uint64_t{color.g} << 16) |
                   (std::uint64_t{color.b} << 8) | color.a);
    return mix(mix(h, (flipX ? 1u : 0u) | (flipY ? 2u : 0u) | (rotated ? 4u : 0u)),
               static_cast<std::uint64_t>(cost));
}

// Every pixel the command may touch lies inside: exact for upright pictures and rectangles, the
// corners' span and a pixel around it for turned ones. A group covers everything.
PixelRect FramePrefixCache::boundsOf(const DrawCommand& c, const OutputMapping& m) const {
    if (c.group) return {0, 0, width_, height_};
    if (isAxisAligned(c) && !c.rotated)
        return c.texture ? softwarePixels(placeUpright(c, m)) : solidPixels(c, m);
    const UprightQuad q = cornerSpan(c, m);
    const PixelRect low = softwarePixels({q.x - 1, q.y - 1, 0, 0, false, false});
    const PixelRect high = softwarePixels({q.x + q.w + 2, q.y + q.h + 2, 0, 0, false, false});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// The commands in their order, but that one that changed since the last frame, and covers none
// of the unchanged ones after it, is drawn after them. One drawn later so stays there while it
// can, changed or not: a picture creeping by fractions of a pixel, the same in one frame and
// changed in the next, then keeps its place at the end, and the order holds still.
void FramePrefixCache::orderChangedLast(const std::vector<DrawCommand>& commands, const OutputMapping& m,
                                        std::vector<std::size_t>& order) {
    const std::size_t n = commands.size();
    order.clear();
    bounds_.resize(n);
    floats_.assign(n, 0);
    std::vector<std::uint64_t> hashes, later;
    for (const Key& k : keys_) hashes.push_back(k.hash());
    const auto in = [](const std::vector<std::uint64_t>& sorted, std::uint64_t h) {
        return std::binary_search(sorted.begin(), sorted.end(), h);
    };
    std::vector<std::size_t> fixedAfter;  // the commands after the one looked at that keep their place
    for (std::size_t i = n; i-- > 0;) {
        bounds_[i] = boundsOf(commands[i], m);
        // A hash shared by chance only keeps a command in its place.
        bool free = !commands[i].group && (!in(lastHashes_, hashes[i]) || in(drawnLater_, hashes[i]));
        for (std::size_t j = 0; free && j < fixedAfter.size(); ++j)
            free = !overlap(bounds_[i], bounds_[fixedAfter[j]]);
        if (!free) {
            fixedAfter.push_back(i);
            continue;
        }
        floats_[i] = 1;
        if (!fixedAfter.empty()) later.push_back(hashes[i]);  // it really moves
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!floats_[i]) order.push_back(i);
    for (std::size_t i = 0; i < n; ++i)
        if (floats_[i]) order.push_back(i);
    std::sort(hashes.begin(), hashes.end());
    std::sort(later.begin(), later.end());
    lastHashes_ = std::move(hashes);
    drawnLater_ = std::move(later);
}

FramePrefixCache::Plan FramePrefixCache::begin(const std::vector<DrawCommand>& commands,
                                               const OutputMapping& m, int width, int height) {
    if (width != width_ || height != height_ || !(m == mapping_)) {
        width_ = width;
        height_ = height;
        mapping_ = m;
        last_.clear();
    }
    Plan plan;
    keys_.clear();
    for (const DrawCommand& c : commands) keys_.push_back(keyOf(c, m));
    orderChangedLast(commands, m, plan.order);
    std::vector<Key>& keys = next_;
    keys.clear();
    for (const std::size_t i : plan.order) keys.push_back(keys_[i]);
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
    if (restoredFrom_ >= 0 &&
        SDL_RenderCopy(renderer_, copies_[restoredFrom_].texture, nullptr, nullptr) == 0)
        plan.restored = copies_[restoredFrom_].commands;
    else
        restoredFrom_ = -1;
    // A longer beginning is kept once the last frame began with it too (with nothing kept, at
    // once), and only when drawing it again would cost several times what reading the output
    // back does (about a screenful of copied pixels).
    const std::size_t stable = plan.restored == 0 ? common : std::min(common, lastCommon_);
    std::int64_t saved = 0;
    for (std::size_t i = plan.restored; i < stable; ++i) saved += keys[i].cost;
    if (stable > plan.restored && saved >= kWorthKeeping * std::int64_t{width} * height / kCopiesPerBlend)
        plan.keepAt = stable;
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
