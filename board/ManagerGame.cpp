/*
 * Concerns the two mode flags, which belong to the class itself.
 */
#include "board/ManagerGame.h"

namespace tessellon {

bool ManagerGame::IsPuzzleGame = false;
bool ManagerGame::IsSurvivalGame = false;

}  // namespace tessellon
