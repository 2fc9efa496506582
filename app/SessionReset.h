#pragma once

namespace tessellon {

/// Puts every piece of static game state back as it is when the process starts: the scenes'
/// instances and flags, the menu's flags, the mode flags, the bridge's callbacks and the remote
/// switches. Used by tests that start the app several times in one process.
void resetGameSession();

}  // namespace tessellon
