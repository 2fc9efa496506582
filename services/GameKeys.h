#pragma once

namespace tessellon::keys {

// Settings-store keys (integers; an absent key reads 0).
inline constexpr const char* kHighScoreClassic = "KEY_HEIGHT_SCORE_GAME_PUZZLE";
inline constexpr const char* kHighScoreSurvival = "KEY_HEIGHT_SCORE_GAME_SURVIVAL";
inline constexpr const char* kSavedClassic = "IS_SAVE_GAME_PUZZLE";
inline constexpr const char* kSavedSurvival = "IS_SAVE_GAME_SURVIVAL";
inline constexpr const char* kTutorialDone = "IS_FIRT_PLAY_GAME_NEW_WOO8";
inline constexpr const char* kPlayCount = "COUNT_PLAY_GAME_NEW";
inline constexpr const char* kRateDone = "IS_ENABLE_SHOW_RATE_GAME_NEW";

/// "Done" flags count only with this value.
inline constexpr int kDoneValue = 6;

// Saved-game files in the writable directory.
inline constexpr const char* kSaveFileClassic = "game_data_new.plist";
inline constexpr const char* kSaveFileSurvival = "game_data_survival.plist";

}  // namespace tessellon::keys
