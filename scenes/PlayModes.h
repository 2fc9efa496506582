#pragma once

#include "board/GameSession.h"
#include "engine/core/Scene.h"

namespace tessellon {

class PlayScene;

/// What a popup needs to know of a mode's play scene.
struct ModeStatus {
    bool playing = false;  // the mode's scene has been laid out (its isGamePlaying)
    int score = 0;         // the running score of that scene
    int highScore = 0;     // the stored high score of the mode
};

/// Everything that differs between the modes outside their play scene's rules: one row per
/// mode. A new mode adds its enumerator, its row in playMode() and its scene class; the
/// compiler (-Wswitch) points at every switch over the modes that lacks it.
struct PlayMode {
    GameMode mode;
    /// The name on the command line and in logs ("classic", "survival").
    const char* name;
    const char* highScoreKey;
    /// 1 while the mode's saved game holds a game in progress.
    const char* savedFlagKey;
    /// The saved game, in the writable directory.
    const char* saveFile;
    /// A fresh scene of the mode: its static instance is cleared first.
    eng::RefPtr<eng::Scene> (*createFreshScene)();
    /// Clears the mode's static instance (leaving a game for the menu).
    void (*clearInstance)();
    /// The mode's current play layer, or null; never makes one.
    PlayScene* (*peekInstance)();
};

const PlayMode& playMode(GameMode mode);
/// The state of the mode's play scene, read through its static accessors.
ModeStatus modeStatus(GameMode mode);

}  // namespace tessellon
