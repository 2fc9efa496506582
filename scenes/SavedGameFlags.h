#pragma once

namespace tessellon {

/// Unreadable settings never cost a saved game. When the settings file was there but damaged,
/// the flags saying which mode has a game in progress are lost with it; every mode whose saved
/// file is there gets its flag back (1) before anything reads or rewrites the settings, so its
/// game is resumed rather than replaced by a new one. The file itself is checked when the mode
/// starts, as always: a damaged one is rejected whole, kept as "<file>.rejected", and a new game
/// is dealt. Call once at launch.
void recoverSavedGameFlags();

}  // namespace tessellon
