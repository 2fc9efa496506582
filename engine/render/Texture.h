#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class SdlRenderer;

/// A picture in memory. The pixels stay in a surface until a renderer uploads them; the
/// renderer then owns the GPU copy and tells the texture when that copy goes away. The pixels
/// never change once the texture is made: a renderer may keep what it drew with them.
class Texture : public Ref {
  public:
    /// Takes ownership of the surface.
    static RefPtr<Texture> createWithSurface(SDL_Surface* surface, std::string sourcePath = {});
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& sourcePath() const { return sourcePath_; }
    /// Unique in the process and never reused, unlike the texture's address.
    std::uint64_t id() const { return id_; }
    /// Every pixel is fully opaque (found once, when the texture is made): drawn untinted at
    /// full opacity, it can replace what lies under it instead of blending.
    bool isOpaque() const { return opaque_; }

    // Used by the renderer.
    SDL_Surface* surface() const { return surface_; }
    SDL_Texture* gpuTexture(const SdlRenderer* owner) const { return owner == gpuOwner_ ? gpu_ : nullptr; }
    void attachGpu(SdlRenderer* owner, SDL_Texture* tex, bool dropSurface);
    void forgetGpu();

  private:
    Texture();
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* gpu_ = nullptr;
    SdlRenderer* gpuOwner_ = nullptr;
    std::uint64_t id_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    std::string sourcePath_;
};

}  // namespace eng
