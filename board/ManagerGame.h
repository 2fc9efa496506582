#pragma once

#include "board/BoardRules.h"
#include "board/GameSession.h"
#include "engine/math/Vec2.h"

namespace tessellon {

class ItemBrick;

/// Occupancy of the board, [column][row]: true where a brick (or a bomb) lies.
using OccupancyGrid = board::Occupancy;
/// The bricks on the board, [column][row]. Non-owning: the bricks are children of the play
/// scene, and every operation that removes a brick from the scene clears its entry first.
using BrickGrid = board::Grid<ItemBrick*>;

/// Cell maths of the board and the two mode flags. Never instantiated.
class ManagerGame {
  public:
    ManagerGame() = delete;

    /// Board position (cell centre) of a cell index; extends the grid linearly outside 0-9.
    static eng::Vec2 getPosWithIndex(eng::Vec2 index) { return board::posWithIndex(index); }
    /// Nearest cell index of a position (truncation toward zero, then half up); not clamped.
    static eng::Vec2 getIndexWithPos(eng::Vec2 pos) { return board::indexWithPos(pos); }

    /// The classic mode was chosen in the menu (held by the game session).
    static inline bool& IsPuzzleGame = GameSession::current().flags(GameMode::Classic).isChosen;
    /// The survival mode was chosen in the menu (held by the game session).
    static inline bool& IsSurvivalGame = GameSession::current().flags(GameMode::Survival).isChosen;
};

}  // namespace tessellon
