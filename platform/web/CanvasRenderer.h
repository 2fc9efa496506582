#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DirtyArea.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
class CachedGroup;
}

namespace tessellon::web {

/// Draws the frames with the page canvas's own 2-D calls (shell side: canvas-draw.js). Each
/// texture is handed to the browser once, as a picture of its own; a frame is then one call
/// that draws every command with drawImage or fillRect, and the browser does the pixels' work
/// (on the GPU, where it has one). The canvas keeps its pixels, so a frame is drawn only where
/// it differs from the last one (DirtyArea), each part on black with the commands that reach
/// into it, clipped to it.
///
/// An opaque render-cached group (a screen's backdrop) is kept as a picture of the output's
/// size, drawn again only when the group changes, and drawn from it with one copy: moved (a
/// shaking layer) by whole pixels, with the strips it uncovers drawn from its commands.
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
    /// The canvas is moved by the page (a CSS translation) rather than drawn anew.
    bool movesOutput() const override { return true; }
    void setOutputOffset(eng::Vec2 designUnits) override { offset_ = designUnits; }
    void textureDestroyed(eng::Texture* t) override;

    /// The browser lost the canvases' pixels (a 2-D context lost and restored, as a phone may
    /// do to a page in the background): every picture is handed to it again as it is next
    /// drawn, and the next frame is drawn whole.
    void forgetCopies();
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
        std::int32_t rgb = 0;  // a solid's colour, 0xRRGGBB
        float unused[2] = {};
    };
    static_assert(sizeof(Record) == 16 * 4);

    /// A tinted copy of part of a texture (the browser's 2-D calls cannot tint).
    struct Tinted {
        eng::PixelRect source;
        std::int32_t rgb = 0;
        int picture = 0;
        std::uint64_t lastUsed = 0;  // the frame it was last drawn in
    };
    struct Copies {
        int picture = 0;  // the whole texture; 0: not made yet
        std::vector<Tinted> tinted;
    };
    /// An opaque cached group drawn into a picture of the output's size.
    struct GroupPicture {
        int picture = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    void drawAll(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m);
    void drawPart(const std::vector<eng::DrawCommand>& commands, const eng::OutputMapping& m,
                  const eng::PixelRect& part);
    void add(const eng::DrawCommand& c, const eng::OutputMapping& m, const eng::PixelRect* part);
    void addGroup(const eng::DrawCommand& c, const eng::OutputMapping& m, const eng::PixelRect* part);
    /// The picture of the opaque group, drawn now if it changed; 0 if it cannot be kept.
    int groupPicture(const eng::CachedGroup& group, const eng::OutputMapping& m);
    /// Drops the pictures of groups that are no longer in the frame's commands.
    void dropUnusedGroupPictures(const std::vector<eng::DrawCommand>& commands);
    void addTextured(const eng::DrawCommand& c, const eng::OutputMapping& m);
    void addSolid(const eng::DrawCommand& c, const eng::OutputMapping& m);
    /// The picture to draw the command's texture from, and where in it; 0 if there is none.
    int pictureFor(const eng::DrawCommand& c, eng::PixelRect& source);
    int makePicture(const std::uint8_t* rgba, int width, int height, int pitch);
    void dropPicture(int picture);
    void dropPictures(const Copies& copies);

    int width_ = 0, height_ = 0;
    eng::Vec2 offset_;          // of the scene drawn in the next frame, design units
    eng::Vec2 shownOffset_;     // where the page shows the canvas, backing pixels
    bool offsetKnown_ = false;  // the page has been told where to show it
    eng::DirtyArea dirty_;
    std::unordered_map<eng::Texture*, Copies> copies_;
    std::unordered_map<std::uint64_t, GroupPicture> groups_;  // by the group's id
    int nextPicture_ = 1;
    std::uint64_t frame_ = 0;
    std::vector<Record> records_;  // the frame's calls
};

}  // namespace tessellon::web
