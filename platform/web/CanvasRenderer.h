#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DirtyArea.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace tessellon::web {

/// Draws the frames with the page canvas's own 2-D calls (shell side: canvas-draw.js). Each
/// texture is handed to the browser once, as a picture of its own; a frame is then one call
/// that draws every command with drawImage or fillRect, and the browser does the pixels' work
/// (on the GPU, where it has one). The canvas keeps its pixels, so a frame is drawn only where
/// it differs from the last one (DirtyArea), each part on black with the commands that reach
/// into it, clipped to it.
///
/// The pictures belong to this renderer: a texture tells it when it goes (TextureCopyOwner),
/// and the renderer drops the browser's copies with it.
class CanvasRenderer : public eng::Renderer, public eng::TextureCopyOwner {
  public:
    explicit CanvasRenderer(int width, int height);
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void render(const std::vector<eng::DrawCommand>& commands, eng::Size designSize) override;
    void present() override {}
    void textureDestroyed(eng::Texture* t) override;

    /// The canvas's backing store is now `width` × `height` (a canvas given a new size is
    /// blank): the next frame is drawn whole at that size.
    void setOutputSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    /// One call, as canvas-draw.js reads it.
    struct Record {
        std::int32_t kind = 0;     // a picture, a solid colour, a part's beginning or end
        std::int32_t picture = 0;  // the picture's id
        float source[4] = {};      // x, y, w, h in the picture; a part's rectangle
        float transform[6] = {};   // from the source's pixels (a solid: the unit square) onto the canvas
        float opacity = 1;
        std::int32_t rgb = 0;      // a solid's colour, 0xRRGGBB
        float unused[2] = {};
    };
    static_assert(sizeof(Record) == 16 * 4);

    /// A tinted copy of part of a texture (the browser's 2-D calls cannot tint).
    struct Tinted {
        eng::PixelRect source;
        std::uint32_t rgb = 0;
        int picture = 0;
        std::uint64_t lastUsed = 0;  // the frame it was last drawn in
    };
    struct Copies {
        int picture = 0;  // the whole texture; 0: not made yet
        std::vector<Tinted> tinted;
    };

    void drawAll(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m);
    void drawPart(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m,
                  const eng::PixelRect& part);
    void add(const eng::DrawCommand& c, const eng::OutputMapping& m, const eng::PixelRect* part);
    void addTextured(const eng::DrawCommand& c, const eng::OutputMapping& m);
    void addSolid(const eng::DrawCommand& c, const eng::OutputMapping& m);
    /// The picture to draw the command's texture from, and where in it; 0 if there is none.
    int pictureFor(const eng::DrawCommand& c, eng::PixelRect& source);
    int makePicture(const std::uint8_t* rgba, int width, int height, int pitch);
    void dropPicture(int picture);

    int width_ = 0, height_ = 0;
    eng::DirtyArea dirty_;
    std::unordered_map<eng::Texture*, Copies> copies_;
    int nextPicture_ = 1;
    std::uint64_t frame_ = 0;
    std::vector<Record> records_;  // the frame's calls

};

}  // namespace tessellon::web
