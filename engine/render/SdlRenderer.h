#pragma once

#include <set>

#include "engine/render/Renderer.h"
#include "engine/render/ScaledCopyCache.h"

struct SDL_Renderer;

namespace eng {

class Texture;

/// A renderer over an SDL_Renderer: a window's renderer or a software renderer into a surface.
/// The design area is scaled to the output separately in x and y; y grows upward.
class SdlRenderer : public Renderer {
public:
    /// With owns, the SDL renderer is destroyed with this object. With dropSurfaces, a
    /// texture's pixels are freed once uploaded (the window keeps memory low).
    SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const std::vector<DrawCommand>& commands, Size designSize) override;
    void present() override;
    SDL_Renderer* sdl() const { return renderer_; }
    void textureDestroyed(Texture* t);

private:
    struct Mapping {
        float sx, sy, outH;
        float px(float x) const { return x * sx; }
        float py(float y) const { return outH - y * sy; }
    };
    bool upload(Texture& t);
    void drawTextured(const DrawCommand& c, const Mapping& m);
    void drawSolid(const DrawCommand& c, const Mapping& m);

    SDL_Renderer* renderer_;
    bool owns_;
    bool dropSurfaces_;
    bool software_ = false;
    std::set<Texture*> uploaded_;
    ScaledCopyCache scaled_;  // used only by SDL's software renderer
};

}  // namespace eng
