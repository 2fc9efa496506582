#pragma once

namespace tessellon {

/// How fast the demonstration bot (`Autoplay`) plays. Apart from the bot so that the desktop's
/// option reader, which links without the game, names the same values.
enum class AutoplayPace {
    Normal,  // a demonstration: about a move a second, each piece seen gliding to its cell
    Fast,    // tests: a move every few frames
};

}  // namespace tessellon
