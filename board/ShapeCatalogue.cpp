/*
 * Holds the fixed table of shapes and looks them up by type number. Each entry refers to an offset
 * array of static lifetime, so the spans and the returned references stay valid. The order within
 * an array becomes the order of the piece's bricks, and through it affects which placed cell
 * numbers a clearing line last.
 */
#include "board/ShapeCatalogue.h"

#include <array>

#include "board/BoardRules.h"

namespace tessellon::board {
namespace {

using V = eng::Vec2;

// Offsets in the order the bricks are built; the anchor (0, 0) is implied.
constexpr std::array<V, 1> kBar2Up{{{0, 1}}};
constexpr std::array<V, 2> kBar3Up{{{0, -1}, {0, 1}}};
// The anchor is the second brick from the bottom: the rows run from -1 to 2, so the centre is at
// 0.5.
constexpr std::array<V, 3> kBar4Up{{{0, 2}, {0, 1}, {0, -1}}};
constexpr std::array<V, 4> kBar5Up{{{0, 2}, {0, 1}, {0, -1}, {0, -2}}};
constexpr std::array<V, 1> kBar2Across{{{1, 0}}};
constexpr std::array<V, 2> kBar3Across{{{-1, 0}, {1, 0}}};
constexpr std::array<V, 3> kBar4Across{{{2, 0}, {1, 0}, {-1, 0}}};
constexpr std::array<V, 4> kBar5Across{{{2, 0}, {1, 0}, {-1, 0}, {-2, 0}}};
constexpr std::array<V, 2> kCornerUpRight{{{0, 1}, {1, 0}}};
constexpr std::array<V, 2> kCornerDownRight{{{0, -1}, {1, 0}}};
constexpr std::array<V, 2> kCornerDownLeft{{{0, -1}, {-1, 0}}};
constexpr std::array<V, 2> kCornerUpLeft{{{0, 1}, {-1, 0}}};
constexpr std::array<V, 4> kBigCornerBottomRight{{{0, 1}, {0, -1}, {1, -1}, {2, -1}}};
constexpr std::array<V, 4> kBigCornerTopRight{{{0, 1}, {1, 1}, {2, 1}, {0, -1}}};
constexpr std::array<V, 4> kBigCornerTopLeft{{{-2, 1}, {-1, 1}, {0, 1}, {0, -1}}};
constexpr std::array<V, 4> kBigCornerBottomLeft{{{0, 1}, {0, -1}, {-1, -1}, {-2, -1}}};
constexpr std::array<V, 3> kSquare2{{{1, 1}, {0, 1}, {1, 0}}};
constexpr std::array<V, 8> kSquare3{{{0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// The position in the table is the type number, so the order must match typeItemShapeGame. Size
// and centre are written by hand and have to agree with the offsets.
const std::array<ShapeDef, kShapeCount> kShapes{{
    {{}, {1, 1}, {0, 0}},
    {kBar2Up, {1, 2}, {0, 0.5f}},
    {kBar3Up, {1, 3}, {0, 0}},
    {kBar4Up, {1, 4}, {0, 0.5f}},
    {kBar5Up, {1, 5}, {0, 0}},
    {kBar2Across, {2, 1}, {0.5f, 0}},
    {kBar3Across, {3, 1}, {0, 0}},
    {kBar4Across, {4, 1}, {0.5f, 0}},
    {kBar5Across, {5, 1}, {0, 0}},
    {kCornerUpRight, {2, 2}, {0.5f, 0.5f}},
    {kCornerDownRight, {2, 2}, {0.5f, -0.5f}},
    {kCornerDownLeft, {2, 2}, {-0.5f, -0.5f}},
    {kCornerUpLeft, {2, 2}, {-0.5f, 0.5f}},
    {kBigCornerBottomRight, {3, 3}, {1, 0}},
    {kBigCornerTopRight, {3, 3}, {1, 0}},
    {kBigCornerTopLeft, {3, 3}, {-1, 0}},
    {kBigCornerBottomLeft, {3, 3}, {-1, 0}},
    {kSquare2, {2, 2}, {0.5f, 0.5f}},
    {kSquare3, {3, 3}, {0, 0}},
}};

const ShapeDef kAnchorOnly{{}, {0, 0}, {0, 0}};

}  // namespace

// The array subscript does not check its range, hence the test. The fallback has size 0 x 0, yet a
// piece made from it still gets its anchor brick.
const ShapeDef& shapeDef(int type) {
    if (type < 0 || type >= kShapeCount) return kAnchorOnly;
    return kShapes[type];
}

// A centre of (0, 0.5) gives (0, 10.5625). The factor 0.5 has to change together with
// ItemShapeGame::kTrayScale.
eng::Vec2 centreOffset(const ShapeDef& shape) {
    return shape.centreCells * (kCellPitch * 0.5f);
}

}  // namespace tessellon::board
