#pragma once

#include <array>

#include "board/BoardRules.h"
#include "engine/math/Vec2.h"

/// The play screen's layout, in design units (480 × 800, y up), in one place: the tray, the lift
/// of a touched piece, where unused nodes wait, the z orders and the font. The board's own
/// geometry is in board/BoardRules.h. The end-to-end tests read these values from
/// `tessellon --print-rules`.
namespace tessellon::layout {

/// The font of every number and text of the game.
inline constexpr const char* kFont = "fonts/UTM Colossalis.ttf";

/// Off the screen: where the templates, the ghosts, the pooled bombs and the pause button after
/// the game's end wait.
inline constexpr eng::Vec2 kParked{-1000, -1000};

// Z orders of the play layer's children.
inline constexpr int kGhostZ = 3;
/// The bricks on the board (and a bomb grown beyond the pool).
inline constexpr int kBoardBrickZ = 9;
/// The pool of bombs made with the scene.
inline constexpr int kPooledBombZ = 10;
/// A piece resting in the tray, and one lifted by the finger.
inline constexpr int kRestingPieceZ = 12;
inline constexpr int kLiftedPieceZ = 10;

/// The middle of each tray slot (1, 2, 3).
inline constexpr std::array<eng::Vec2, 3> kTraySlotCentres{{{90, 147}, {240, 147}, {390, 147}}};
/// The touch height that a lift is measured from (the tutorial's tray line is 10 units lower).
inline constexpr float kTrayLine = 147.0f;
inline constexpr float kTutorialTrayLine = 157.0f;
/// How far the finger moves before a lifted piece follows it.
inline constexpr float kDragThreshold = 35.0f;

/// A touched piece rises above the touch's height over the tray line by the board's bottom
/// row, a raise and an extra by its height in cells (1 to 5), added in that order.
inline constexpr float kLiftBoardY = 275.0f;
inline constexpr float kLiftRaise = 11.125f;
inline constexpr std::array<float, 6> kLiftExtraByHeight{0.0f, 10.0f, 15.0f, 43.125f, 42.25f, 84.5f};
/// Wide pieces in the outer slots are shifted inward, so they stay on the screen: by their width
/// in cells (1 to 5), slot 1 to the right and slot 3 to the left.
inline constexpr std::array<float, 6> kLiftShiftSlot1{0.0f, 0.0f, 0.0f, 16.9f, 20.0f, 47.25f};
inline constexpr std::array<float, 6> kLiftShiftSlot3{0.0f, 0.0f, 0.0f, -21.125f, -45.0f, -52.25f};

}  // namespace tessellon::layout
