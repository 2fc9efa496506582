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

GroupPictureCache::GroupPictureCache(SDL_Renderer* renderer, std::uint32_t format, bool readBack)
    : renderer_(renderer),
      format_(format),
      readBack_(readBack),
      targets_(renderer && SDL_RenderTargetSupported(renderer) == SDL_TRUE) {}

GroupPictureCache::~GroupPictureCache() {
    for (auto& [id, p] : pictures_) SDL_DestroyTexture(p.texture);
}

GroupPictureCache::Picture* GroupPictureCache::entryFor(const CachedGroup& group) {
    auto it = pictures_.find(group.id());
    if (it != pictures_.end()) return &it->second;
    if (pictures_.size() >= kMaxPictures) return nullptr;
    return &pictures_.emplace(group.id(), Picture{}).first->second;
}

bool GroupPictureCache::draw(const CachedGroup& group, int width, int height, PixelRect offset,
                             const std::function<void()>& paint) {
    if (!renderer_ || (!readBack_ && !targets_) || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide)
        return false;
    Picture* p = entryFor(group);
    if (!p) return false;
    p->lastUsed = frame_;
    const bool current =
        p->texture && p->revision == group.revision() && p->width == width && p->height == height;
    if (!current) {
        if (!prepare(*p, width, height)) {
            pictures_.erase(group.id());
            return false;
        }
        const bool moved = offset.x != 0 || offset.y != 0;
        if (readBack_) {
            paint();  // onto the output, where the group was collected
            if (!readOutput(*p)) {
                SDL_DestroyTexture(p->texture);
                pictures_.erase(group.id());
                return !moved;  // drawn, unless it has moved: the caller then draws it again
            }
            p->revision = group.revision();
            if (!moved) return true;  // the output already shows it
        } else if (paintTarget(*p, paint)) {
            p->revision = group.revision();
        } else {
            SDL_DestroyTexture(p->texture);
            pictures_.erase(group.id());
            return false;
        }
    }
    const SDL_Rect at{offset.x, offset.y, width, height};
    return SDL_RenderCopy(renderer_, p->texture, nullptr, &at) == 0;
}

// A texture of the output's size, kept when the size is unchanged.
bool GroupPictureCache::prepare(Picture& p, int width, int height) {
    if (p.texture && p.width == width && p.height == height) return true;
    if (p.texture) SDL_DestroyTexture(p.texture);
    const int access = readBack_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
    p.texture = SDL_CreateTexture(renderer_, format_, access, width, height);
    p.width = width;
    p.height = height;
    if (!p.texture) return false;
    // Drawn over everything under it: the group is declared to cover the output.
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    return true;
}

bool GroupPictureCache::paintTarget(Picture& p, const std::function<void()>& paint) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, p.texture) != 0) return false;
    // The same start as the frame itself, so the picture equals drawing the group directly.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    paint();
    return SDL_SetRenderTarget(renderer_, previous) == 0;
}

bool GroupPictureCache::readOutput(Picture& p) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p.texture, nullptr, &pixels, &pitch) != 0) return false;
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, format_, pixels, pitch) == 0;
    SDL_UnlockTexture(p.texture);
    return read;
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
