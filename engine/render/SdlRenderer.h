#pragma once

#include <cstdint>
#include <set>

#include "engine/render/GroupPictureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledCopyCache.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture;

/// A renderer over an SDL_Renderer: a window's renderer or a software renderer into a surface.
/// The design area is scaled to the output separately in x and y; y grows upward. Opaque
/// textures drawn untinted at full opacity are copied without blending; an opaque cached group
/// is kept as a picture in a render-target texture when the SDL renderer has them.
class SdlRenderer : public Renderer {
  public:
    /// With owns, the SDL renderer is destroyed with this object. With dropSurfaces, a
    /// texture's pixels are freed once uploaded (the window keeps memory low).
    SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces);
    /// A software renderer of its own drawing into `surface`, which must outlive it (headless
    /// frames). Knowing the surface's pixel format, it keeps cached pictures in that format,
    /// so that they match drawing onto the surface exactly.
    explicit SdlRenderer(SDL_Surface* surface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const std::vector<DrawCommand>& commands, Size designSize) override;
    void present() override;
    SDL_Renderer* sdl() const { return renderer_; }
    void textureDestroyed(Texture* t);
    /// Cached groups currently kept as pictures.
    std::size_t groupPictureCount() const { return pictures_.size(); }

  private:
    SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces, std::uint32_t outputFormat);

    struct Mapping {
        float sx, sy, outH;
        float px(float x) const { return x * sx; }
        float py(float y) const { return outH - y * sy; }
    };
    bool upload(Texture& t);
    void drawCommands(const std::vector<DrawCommand>& commands, const Mapping& m);
    void drawGroup(const CachedGroup& group, const Mapping& m);
    void drawTextured(const DrawCommand& c, const Mapping& m);
    void drawSolid(const DrawCommand& c, const Mapping& m);

    SDL_Renderer* renderer_;
    bool owns_;
    bool dropSurfaces_;
    bool software_ = false;
    std::set<Texture*> uploaded_;
    ScaledCopyCache scaled_;  // used only by SDL's software renderer
    GroupPictureCache pictures_;
    int outputW_ = 0, outputH_ = 0;  // of the frame being drawn
};

}  // namespace eng
