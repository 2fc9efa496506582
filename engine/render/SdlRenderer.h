#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/DirtyArea.h"
#include "engine/render/FramePrefixCache.h"
#include "engine/render/GroupPictureCache.h"
#include "engine/render/QuadPlacement.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledCopyCache.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

/// A renderer over an SDL_Renderer: a window's renderer or a software renderer into a surface.
/// The design area is scaled to the output separately in x and y; y grows upward. Opaque
/// textures drawn untinted at full opacity are copied without blending; an opaque cached group
/// is kept as a picture (see GroupPictureCache); SDL's software renderer also starts a frame
/// from a copy of the unchanged beginning of the last ones (see FramePrefixCache).
class SdlRenderer : public Renderer, public TextureCopyOwner {
  public:
    /// With owns, the SDL renderer is destroyed with this object. With dropSurfaces, a
    /// texture's pixels are freed once uploaded (the window keeps memory low).
    SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces);
    /// A software renderer of its own drawing into `surface`, which must outlive it (headless
    /// frames). Knowing the surface's pixel format, it keeps its copies of the output in that
    /// format, so that they are plain copies.
    explicit SdlRenderer(SDL_Surface* surface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const std::vector<DrawCommand>& commands, Size designSize) override;
    void present() override;
    /// The output keeps its pixels from one frame to the next (a software renderer's surface
    /// that nothing else draws on): a frame is then drawn only where it differs from the last
    /// one (see DirtyArea). Off by default: a window's back buffer may not keep them.
    void setOutputKept(bool kept);
    /// The output drawn anew in the last frame: the whole output, some parts, or none.
    const DirtyArea::Result& lastDrawn() const { return drawn_; }
    SDL_Renderer* sdl() const { return renderer_; }
    void textureDestroyed(Texture* t) override;
    /// Cached groups currently kept as pictures.
    std::size_t groupPictureCount() const { return pictures_.size(); }
    /// How many of the last frame's commands came from the kept copy of an earlier frame.
    std::size_t restoredCommandCount() const { return restored_; }

  private:
    SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces, std::uint32_t outputFormat);

    void render(const std::vector<DrawCommand>& commands, const OutputMapping& m,
                const FramePrefixCache::Plan& plan);
    /// The texture's copy on the SDL renderer, made now if need be; null if it cannot be.
    SDL_Texture* upload(Texture& t);
    void drawCommands(const std::vector<DrawCommand>& commands, const OutputMapping& m);
    void drawParts(const std::vector<DrawCommand>& commands, const OutputMapping& m);
    void drawRange(const std::vector<DrawCommand>& commands, std::size_t first, std::size_t last,
                   const OutputMapping& m);
    void drawOne(const DrawCommand& c, const OutputMapping& m);
    void drawGroup(const DrawCommand& c, const OutputMapping& m);
    void drawUncoveredEdges(const std::vector<DrawCommand>& moved, PixelRect offset, const OutputMapping& m);
    void drawTextured(const DrawCommand& c, const OutputMapping& m);
    void drawUpright(const DrawCommand& c, const OutputMapping& m, Texture& t, SDL_Texture* tex, bool copies);
    void drawTurned(const DrawCommand& c, const OutputMapping& m, const Texture& t, SDL_Texture* tex,
                    bool copies);
    void drawSolid(const DrawCommand& c, const OutputMapping& m);

    SDL_Renderer* renderer_;
    bool owns_;
    bool dropSurfaces_;
    std::uint32_t format_;  // of kept pictures and frame copies: the output's, where known
    bool software_;
    std::unordered_map<Texture*, SDL_Texture*> uploaded_;  // destroyed with the texture or with this
    ScaledCopyCache scaled_;                               // used only by SDL's software renderer
    GroupPictureCache pictures_;
    std::unique_ptr<FramePrefixCache> prefix_;  // software renderer only: drawing is what costs
    std::size_t restored_ = 0;
    std::unique_ptr<DirtyArea> dirty_;  // with the output kept
    DirtyArea::Result drawn_;
    int outputW_ = 0, outputH_ = 0;  // of the frame being drawn
};

}  // namespace eng
