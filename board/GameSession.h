#pragma once

#include <array>
#include <vector>

#include "services/GameModes.h"

namespace tessellon {

/// The state that spans screens, in one place: which mode the menu started, whether each
/// mode's scene is laid out and whether its game is lost, and the menu's pacing of full-screen
/// advertisements. The classes that the game's design names as holders of these flags
/// (`ManagerGame`, `GameScene`, `SurvivalScene`, `MenuScene`) reach them here through
/// references of the same names.
struct GameSession {
    /// Flags of one mode.
    struct ModeFlags {
        /// The menu started this mode (`ManagerGame::IsPuzzleGame`, `IsSurvivalGame`); the menu
        /// clears it.
        bool isChosen = false;
        /// The mode's scene has been laid out; the menu clears it.
        bool isGamePlaying = false;
        /// The mode's game is lost; touches, the pause button and the back key are ignored.
        bool isGameOver = false;
    };

    /// Indexed by modeIndex().
    std::array<ModeFlags, kModeCount> modes{};
    /// The menu being built is a return from a game.
    bool isBackFromGamePlay = false;
    /// A full-screen advertisement may be shown on the next return to the menu.
    bool isEnableShowAdFull = false;

    static GameSession& current();
    /// Back to the state of a process start (tests that start the app several times).
    void reset() { *this = GameSession{}; }

    ModeFlags& flags(GameMode mode) { return modes[modeIndex(mode)]; }
    const ModeFlags& flags(GameMode mode) const { return modes[modeIndex(mode)]; }
    /// The modes whose flag the menu set, in menu order: one while a mode runs, none in the menu.
    std::vector<GameMode> playedModes() const;
    /// Records the mode the menu starts.
    void choose(GameMode mode);
};

}  // namespace tessellon
