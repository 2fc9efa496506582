#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/QuadPlacement.h"
#include "engine/render/RenderQueue.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

/// For SDL's software renderer, where every pixel drawn costs: the beginning of the frame that
/// stayed the same over the last frames (the backdrop, the board, a darkening overlay under a
/// moving hand), kept as a copy of the output read back right after it was drawn. A frame
/// whose first commands are those same commands starts from that copy and draws only the rest.
/// A copy is of the output itself, with no blending, so it equals drawing those commands.
///
/// A beginning is kept only when drawing it costs several times what reading it back does,
/// and once where the frame changes has held still. Two copies are kept: a longer one is read back into the
/// copy not in use, so that when the newly kept part changes again (a blinking frame) the shorter one still
/// serves.
///
/// A command that changed since the last frame and covers none of the pixels of the unchanged
/// commands after it is drawn after them instead (two commands that share no pixel may be drawn
/// in either order): a piece popping up in a window of a darkening overlay then leaves the
/// overlay in the kept beginning.
///
/// Commands are compared by what they draw: upright pictures and solid rectangles by the whole
/// pixels they cover (a picture creeping by a fraction of a pixel draws the same), others by
/// their corners; textures by id, since their pixels never change; cached groups by id and
/// revision.
class FramePrefixCache {
  public:
    /// The copy is kept in `format`, an SDL pixel format (the output's own, where known, so that
    /// reading back and copying are plain copies; any other 8-bit layout is as exact).
    FramePrefixCache(SDL_Renderer* renderer, std::uint32_t format);
    ~FramePrefixCache();
    FramePrefixCache(const FramePrefixCache&) = delete;
    FramePrefixCache& operator=(const FramePrefixCache&) = delete;

    struct Plan {
        std::vector<std::size_t> order;  // the commands' indices in drawing order
        std::size_t restored = 0;        // the first commands in that order, already on the output
        std::size_t keepAt = 0;          // read the output back after this many commands (0: do not)
    };
    /// Call at the start of a frame, before drawing anything. With a restored count, the kept
    /// copy is already on the output; otherwise the caller clears it. The counts are of the
    /// commands in the plan's order.
    Plan begin(const std::vector<DrawCommand>& commands, const OutputMapping& m, int width, int height);
    /// Keeps the output as it is now, the frame's first `count` commands drawn.
    void keep(std::size_t count);
    /// Forgets the copies without destroying them (the SDL renderer, which owns them, is gone).
    void abandon();

  private:
    struct Key {
        std::uint64_t texture = 0, group = 0, revision = 0;
        PixelRect pixels;  // upright pictures and solid rectangles
        bool flipX = false, flipY = false;
        Vec2 corners[4];  // turned ones
        Rect sourcePx;
        bool rotated = false;
        Color4B color;
        std::int64_t cost = 0;  // of drawing it again, in blended pixels, about
        bool operator==(const Key&) const = default;
        std::uint64_t hash() const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::size_t commands = 0;  // the frame's first commands it holds; 0: none
    };
    Key keyOf(const DrawCommand& c, const OutputMapping& m) const;
    PixelRect boundsOf(const DrawCommand& c, const OutputMapping& m) const;
    void orderChangedLast(const std::vector<DrawCommand>& commands, const OutputMapping& m,
                          std::vector<std::size_t>& order);
    bool ensureTexture(Copy& copy);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    Copy copies_[2];
    int restoredFrom_ = -1;  // the copy this frame started from
    std::vector<Key> last_, next_;
    std::vector<Key> keys_;  // this frame's, in the commands' own order
    std::vector<PixelRect> bounds_;
    std::vector<char> floats_;
    std::vector<std::uint64_t> lastHashes_;  // the last frame's keys, sorted
    std::vector<std::uint64_t> drawnLater_;  // those of them drawn after their place, sorted
    std::size_t lastCommon_ = 0;
    int width_ = 0, height_ = 0;
    OutputMapping mapping_;
};

}  // namespace eng
