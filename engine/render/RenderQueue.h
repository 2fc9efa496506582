#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Affine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace eng {

class Texture;

/// One quad to draw: a texture rectangle (or a solid colour) mapped onto four corners.
struct DrawCommand {
    float globalZ = 0;
    std::uint32_t order = 0;
    Texture* texture = nullptr;  // null: solid colour; kept alive by the node for the frame
    Rect sourcePx;               // pixels, y down from the top of the texture
    bool rotated = false;        // the frame is stored turned 90° clockwise in the texture
    Vec2 corners[4];             // design units: bottom left, bottom right, top right, top left
    Color4B color;
};

/// Collects the frame's draw commands during the visit and orders them by global z.
class RenderQueue {
public:
    void clear();
    void pushGlobalZ(float z);
    void popGlobalZ();
    void addQuad(Texture* texture, const Rect& sourcePx, bool rotated, const Affine& world, Size quadSize,
                 Vec2 quadOrigin, Color4B color);
    void addSolid(const Affine& world, Size size, Color4B color);
    /// Stable order: by global z, then by visit order.
    const std::vector<DrawCommand>& sorted();
    std::size_t size() const { return commands_.size(); }

private:
    std::vector<DrawCommand> commands_;
    std::vector<float> zStack_;
    std::uint32_t counter_ = 0;
    bool needsSort_ = false;
};

}  // namespace eng
