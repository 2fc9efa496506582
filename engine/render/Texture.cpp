#include "engine/render/Texture.h"

#include <SDL.h>

#include <atomic>
#include <cstddef>

namespace eng {

namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

// Whether every pixel's alpha is full. Only 32-bit pixels are read; other layouts with an
// alpha channel count as not opaque, which merely keeps them blended.
bool allPixelsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0) return true;
    if (f->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

Texture::Texture() : id_(g_nextTextureId.fetch_add(1)) {}

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, std::string sourcePath) {
    if (!surface) return nullptr;
    RefPtr<Texture> t(new Texture);
    t->surface_ = surface;
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->opaque_ = allPixelsOpaque(surface);
    t->sourcePath_ = std::move(sourcePath);
    return t;
}

Texture::~Texture() {
    if (copyOwner_) copyOwner_->textureDestroyed(this);
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::copiedBy(TextureCopyOwner* owner, bool dropSurface) {
    // Another renderer that held a copy must let go of it, or it would keep a pointer to this
    // texture after its destruction.
    if (copyOwner_ && copyOwner_ != owner) copyOwner_->textureDestroyed(this);
    copyOwner_ = owner;
    if (dropSurface && surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

}  // namespace eng
