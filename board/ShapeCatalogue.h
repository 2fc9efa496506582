#pragma once

#include <span>

#include "engine/math/Vec2.h"

namespace tessellon::board {

/// Number of shape types (`typeItemShapeGame` 0-18).
inline constexpr int kShapeCount = 19;

/// One shape of the catalogue, in cells relative to the anchor brick at (0, 0).
struct ShapeDef {
    /// Offsets (dx right, dy up) of the bricks other than the anchor, in brick-creation order.
    std::span<const eng::Vec2> cells;
    /// Width and height of the bounding box, in cells.
    eng::Vec2 size;
    /// Middle of the bounding box relative to the anchor, in cells.
    eng::Vec2 centreCells;
};

/// The shape of a type 0-18; any other type gives the anchor alone (no offsets, size 0 x 0,
/// centre 0, 0).
const ShapeDef& shapeDef(int type);

/// The stored centre offset of a piece: its centre in cells x 42.25 x 0.5, that is in scene units
/// at the tray scale 0.5.
eng::Vec2 centreOffset(const ShapeDef& shape);

}  // namespace tessellon::board
