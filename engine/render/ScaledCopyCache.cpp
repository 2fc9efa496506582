/*
 * Keeps scaled copies in a map keyed by owner, rectangle and drawn size, so that a repeated draw
 * can reuse one. get returns a kept copy or makes one within the pixel budget; forget and endFrame
 * drop copies through erase, which gives their pixels back. The owner is known only by its
 * address, so it must be forgotten before that address is reused, or a new picture there would get
 * the old copies.
 */
#include "engine/render/ScaledCopyCache.h"

#include <SDL.h>

#include <climits>

namespace eng {

namespace {
constexpr std::uint64_t kFramesKept = 60;
// About 16 MB of copies; beyond that, draws scale as usual.
constexpr std::int64_t kMaxPixels = 4 * 1024 * 1024;
constexpr int kMaxSide = 4096;
}  // namespace

// The SDL renderer must still exist here, unless abandon has emptied the map.
ScaledCopyCache::~ScaledCopyCache() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
}

SDL_Texture* ScaledCopyCache::get(const void* owner, SDL_Texture* source, const int rect[4], int width,
                                  int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    const Key key{reinterpret_cast<std::uintptr_t>(owner), rect[0], rect[1], rect[2], rect[3], width, height};
    if (auto it = copies_.find(key); it != copies_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    const std::int64_t area = std::int64_t{width} * height;
    // Nothing is evicted to make room. One copy of 2048 × 2048 fills the whole budget, and further
    // requests get null until copies are dropped.
    if (pixels_ + area > kMaxPixels) return nullptr;
    SDL_Texture* copy = make(source, rect, width, height);
    if (!copy) return nullptr;
    copies_.emplace(key, Copy{copy, frame_});
    pixels_ += area;
    return copy;
}

SDL_Texture* ScaledCopyCache::make(SDL_Texture* source, const int rect[4], int width, int height) const {
    Uint32 format = 0;
    if (SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // Copy the pixels as they are (alpha included): no blending, no tint.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // The source is also drawn directly elsewhere, so its modes are saved here and put back
    // whether or not the copy succeeds.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    const SDL_Rect from{rect[0], rect[1], rect[2], rect[3]};
    const bool ok =
        SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, source, &from, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, previousTarget);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

void ScaledCopyCache::forget(const void* owner) {
    const auto id = reinterpret_cast<std::uintptr_t>(owner);
    // Keys compare by owner first, so the lowest possible numbers find the owner's first entry,
    // and the rest follow it directly.
    auto it = copies_.lower_bound(Key{id, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
    while (it != copies_.end() && it->first.owner == id) erase(it++);
}

void ScaledCopyCache::endFrame() {
    if (++frame_ % kFramesKept != 0) return;
    for (auto it = copies_.begin(); it != copies_.end();) {
        // The sweep runs every 60 frames: a copy last used at frame 59 goes at 120, one last used
        // at 60 stays until 180.
        if (frame_ - it->second.lastUsed > kFramesKept)
            erase(it++);
        else
            ++it;
    }
}

// Callers pass it++, so their own iterator has moved on before this entry is erased.
void ScaledCopyCache::erase(std::map<Key, Copy>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    pixels_ -= std::int64_t{it->first.width} * it->first.height;
    copies_.erase(it);
}

}  // namespace eng
