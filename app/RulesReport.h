#pragma once

#include <string>

namespace tessellon {

/// The game's own tables as one JSON text, for tools that plan moves outside the game (the
/// end-to-end tests' tests/e2e/plan_move.py): the board's geometry, the shape catalogue, the
/// tray, the lift of a touched piece, the drag threshold, the tutorial's steps and the modes
/// (their menu buttons, files and keys), in design units. `tessellon --print-rules` prints it.
std::string rulesReport();

}  // namespace tessellon
