#include "engine/render/GroupPictureCache.h"

#include <SDL.h>

#include "engine/render/CachedGroup.h"

namespace eng {

namespace {
constexpr std::uint64_t kFramesKept = 60;
// A few full-screen pictures at most; further groups are drawn from their commands.
constexpr std::size_t kMaxPictures = 8;
constexpr int kMaxSide = 8192;
}  // namespace

GroupPictureCache::GroupPictureCache(SDL_Renderer* renderer, std::uint32_t format)
    : renderer_(renderer),
      supported_(renderer && SDL_RenderTargetSupported(renderer) == SDL_TRUE),
      format_(format) {}

GroupPictureCache::~GroupPictureCache() {
    for (auto& [id, p] : pictures_) SDL_DestroyTexture(p.texture);
}

SDL_Texture* GroupPictureCache::picture(const CachedGroup& group, int width, int height,
                                        const std::function<void()>& paint) {
    if (!supported_ || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto it = pictures_.find(group.id());
    if (it == pictures_.end()) {
        if (pictures_.size() >= kMaxPictures) return nullptr;
        it = pictures_.emplace(group.id(), Picture{}).first;
    }
    Picture& p = it->second;
    p.lastUsed = frame_;
    if (p.texture && p.revision == group.revision() && p.width == width && p.height == height)
        return p.texture;
    if (!prepare(p, width, height) || !paintInto(p, paint)) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        pictures_.erase(it);
        return nullptr;
    }
    p.revision = group.revision();
    return p.texture;
}

// A target texture of the output's size, kept when the size is unchanged.
bool GroupPictureCache::prepare(Picture& p, int width, int height) {
    if (p.texture && p.width == width && p.height == height) return true;
    if (p.texture) SDL_DestroyTexture(p.texture);
    p.texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, width, height);
    p.width = width;
    p.height = height;
    if (!p.texture) return false;
    // Drawn over everything under it: the group is declared to cover the output.
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    return true;
}

bool GroupPictureCache::paintInto(Picture& p, const std::function<void()>& paint) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, p.texture) != 0) return false;
    // The same start as the frame itself, so the picture equals drawing the group directly.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    paint();
    return SDL_SetRenderTarget(renderer_, previous) == 0;
}

void GroupPictureCache::markUsed(const CachedGroup& group) {
    if (auto it = pictures_.find(group.id()); it != pictures_.end()) it->second.lastUsed = frame_;
}

void GroupPictureCache::endFrame() {
    if (++frame_ % kFramesKept != 0) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed > kFramesKept) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
