#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

struct SDL_Surface;

namespace eng {

class Texture;

/// A renderer that keeps a copy of textures' pixels of its own (a GPU texture, a page's
/// picture). It holds the copies; the texture only knows who holds one.
class TextureCopyOwner {
  public:
    /// `t` is being destroyed, or another owner has made a copy of it: drop the copy of it.
    virtual void textureDestroyed(Texture* t) = 0;

  protected:
    ~TextureCopyOwner() = default;
};

/// A picture in memory. The pixels stay in a surface until a renderer copies them; the
/// renderer then owns the copy and is told when the texture goes. The pixels never change once
/// the texture is made: a renderer may keep what it drew with them.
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
    /// `owner` has made its copy: an earlier owner is told to drop its own. With dropSurface,
    /// the pixels here are freed (the copy is all that is drawn from).
    void copiedBy(TextureCopyOwner* owner, bool dropSurface);
    /// The owner dropped its copy, or is going away with it.
    void forgetCopy() { copyOwner_ = nullptr; }

  private:
    Texture();
    SDL_Surface* surface_ = nullptr;
    TextureCopyOwner* copyOwner_ = nullptr;
    std::uint64_t id_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    std::string sourcePath_;
};

}  // namespace eng
