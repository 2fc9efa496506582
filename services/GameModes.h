#pragma once

#include <array>
#include <cstddef>

#include "services/BridgeMessages.h"
#include "services/GameKeys.h"

namespace tessellon {

/// The modes of play, in the order the menu offers them. The classic mode is called "puzzle" in
/// stored keys and pictures. `Count` is no mode: it counts them, so that every table of modes is
/// checked, when it is compiled, to hold a row a mode.
enum class GameMode { Classic, Survival, Count };

inline constexpr std::size_t kModeCount = static_cast<std::size_t>(GameMode::Count);

/// What a mode is called and where it keeps its things. This half of a mode's row sits in the
/// lowest layer that knows the modes, so that the services (the leaderboard message), the
/// platform sides and the desktop's option reader, which links without the game, read the same
/// row; the other half, its rules and its menu button, is its row in scenes/PlayModes.cpp.
struct ModeKeys {
    GameMode mode;
    /// The name on the command line, in the bot's lines and in logs.
    const char* name;
    /// The name the player reads beside its high score (the leaderboard's label).
    const char* title;
    const char* highScoreKey;
    /// 1 while the mode's saved game holds a game in progress.
    const char* savedFlagKey;
    /// The saved game, in the writable directory.
    const char* saveFile;
    /// The parameter that carries its high score in the leaderboard message.
    const char* leaderboardKey;
};

/// One row a mode, in the order of the enumerators.
inline constexpr ModeKeys kModeKeys[] = {
    {GameMode::Classic, "classic", bridge::label::kKeyHScorePuzzle, keys::kHighScoreClassic,
     keys::kSavedClassic, keys::kSaveFileClassic, bridge::param::kKeyHScorePuzzle},
    {GameMode::Survival, "survival", bridge::label::kKeyHScoreSurvival, keys::kHighScoreSurvival,
     keys::kSavedSurvival, keys::kSaveFileSurvival, bridge::param::kKeyHScoreSurvival},
};

static_assert(std::size(kModeKeys) == kModeCount, "every mode has its row of keys here");

constexpr std::size_t modeIndex(GameMode mode) {
    return static_cast<std::size_t>(mode);
}

constexpr const ModeKeys& modeKeys(GameMode mode) {
    return kModeKeys[modeIndex(mode)];
}

/// Every mode, in menu order.
inline constexpr std::array<GameMode, kModeCount> kGameModes = [] {
    std::array<GameMode, kModeCount> modes{};
    for (std::size_t i = 0; i < kModeCount; ++i) modes[i] = kModeKeys[i].mode;
    return modes;
}();

static_assert(
    [] {
        for (std::size_t i = 0; i < kModeCount; ++i)
            if (modeIndex(kModeKeys[i].mode) != i) return false;
        return true;
    }(),
    "kModeKeys holds one row a mode, in the order of the enumerators");

}  // namespace tessellon
