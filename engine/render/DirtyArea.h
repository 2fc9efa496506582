#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/QuadPlacement.h"
#include "engine/render/RenderQueue.h"

namespace eng {

/// Where a frame differs from the last one drawn onto the same output, found from the two
/// frames' commands: a renderer whose output keeps its pixels between frames then draws only
/// there. A command that is in both frames, drawn the same way and in the same order relative
/// to the others kept, leaves its pixels as they are; the others (gone, new, changed) mark
/// their bounds. A pixel outside every marked bound is covered by the same kept commands in
/// the same order as before, so it is unchanged (pictures never change once made, and a cached
/// group's revision changes with its contents).
class DirtyArea {
  public:
    struct Result {
        bool whole = true;             // draw everything (the first frame, a new size, too much)
        std::vector<PixelRect> rects;  // else these, apart; none: nothing changed
    };
    /// This frame's commands against the last frame's; remembers this frame.
    Result update(const std::vector<DrawCommand>& commands, const OutputMapping& m, int width, int height);
    /// The next frame is drawn whole (the output was drawn over, or cleared).
    void forget() { last_.clear(), known_ = false; }
    /// Every pixel the command may touch lies inside, clipped to the output.
    static PixelRect boundsOf(const DrawCommand& c, const OutputMapping& m, int width, int height);

  private:
    struct Key {
        std::uint64_t texture = 0, group = 0, revision = 0;
        Rect sourcePx;
        bool rotated = false;
        Vec2 corners[4];
        Color4B color;
        Vec2 groupOffset;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        PixelRect bounds;
    };
    std::vector<Entry> last_, next_;
    bool known_ = false;
    int width_ = 0, height_ = 0;
    OutputMapping mapping_;
};

}  // namespace eng
