#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/render/SdlRenderer.h"

namespace eng {

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, std::string sourcePath) {
    if (!surface) return nullptr;
    RefPtr<Texture> t(new Texture);
    t->surface_ = surface;
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->sourcePath_ = std::move(sourcePath);
    return t;
}

Texture::~Texture() {
    if (gpuOwner_) gpuOwner_->textureDestroyed(this);
    if (gpu_) SDL_DestroyTexture(gpu_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::attachGpu(SdlRenderer* owner, SDL_Texture* tex, bool dropSurface) {
    // Another renderer that held a copy must let go of it, or it would keep a pointer to this
    // texture after its destruction.
    if (gpuOwner_ && gpuOwner_ != owner) {
        SdlRenderer* previous = gpuOwner_;
        SDL_Texture* previousCopy = gpu_;
        forgetGpu();
        previous->textureDestroyed(this);
        if (previousCopy) SDL_DestroyTexture(previousCopy);
    }
    forgetGpu();
    gpuOwner_ = owner;
    gpu_ = tex;
    if (dropSurface && surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

void Texture::forgetGpu() {
    // The renderer destroys its own textures with itself; only drop the handle here.
    gpu_ = nullptr;
    gpuOwner_ = nullptr;
}

}  // namespace eng
