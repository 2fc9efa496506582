#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Affine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace eng {

class CachedGroup;
class Texture;

/// One thing to draw: a texture rectangle (or a solid colour) mapped onto four corners, or,
/// when `group` is set, the whole of a render-cached group.
struct DrawCommand {
    float globalZ = 0;
    std::uint32_t order = 0;
    Texture* texture = nullptr;  // null: solid colour; kept alive by the node for the frame
    Rect sourcePx;               // pixels, y down from the top of the texture
    bool rotated = false;        // the frame is stored turned 90° clockwise in the texture
    Vec2 corners[4];             // design units: bottom left, bottom right, top right, top left
    Color4B color;
    const CachedGroup* group = nullptr;  // owned by its node, which outlives the frame's drawing
    Vec2 groupOffset;  // design units the group has moved by since its commands were collected
};

/// The commands moved by `offset` design units (a group drawn where it has moved to).
std::vector<DrawCommand> translated(const std::vector<DrawCommand>& commands, Vec2 offset);

/// Collects the frame's draw commands during the visit and orders them by global z.
///
/// A render-cached group's commands are collected apart, between beginGroup() and endGroup(),
/// and ordered by global z among themselves; the frame's list then holds one command for the
/// whole group, at the group's own global z.
class RenderQueue {
  public:
    void clear();
    void pushGlobalZ(float z);
    void popGlobalZ();
    /// The global z that a command added now is drawn at.
    float currentGlobalZ() const { return zStack_.empty() ? 0.0f : zStack_.back(); }
    void addQuad(Texture* texture, const Rect& sourcePx, bool rotated, const Affine& world, Size quadSize,
                 Vec2 quadOrigin, Color4B color);
    void addSolid(const Affine& world, Size size, Color4B color);
    /// Starts collecting a group's commands apart from those around it (groups may nest).
    void beginGroup();
    /// Ends the group begun last and hands its commands, in drawing order, to `group`.
    void endGroup(CachedGroup& group);
    /// Adds one command that draws the whole group at the current global z, moved by `offset`
    /// design units from where its commands were collected.
    void addGroup(const CachedGroup& group, Vec2 offset = {});
    /// Stable order: by global z, then by visit order.
    const std::vector<DrawCommand>& sorted();
    std::size_t size() const { return commands_.size(); }

  private:
    struct OpenGroup {
        std::size_t start;    // the group's first command in commands_
        bool outerNeedsSort;  // the enclosing list's own flag, restored at the end
    };
    void push(const DrawCommand& c);

    std::vector<DrawCommand> commands_;
    std::vector<float> zStack_;
    std::vector<OpenGroup> open_;
    std::uint32_t counter_ = 0;
    bool needsSort_ = false;  // of the innermost list being collected
};

}  // namespace eng
