#pragma once

#include "board/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/math/Vec2.h"
#include "services/GameModes.h"

namespace tessellon {

class PlayScene;

/// What a popup needs to know of a mode's play scene.
struct ModeStatus {
    bool playing = false;  // the mode's scene has been laid out (its isGamePlaying)
    int score = 0;         // the running score of that scene
    int highScore = 0;     // the stored high score of the mode
};

/// A mode's start button on the menu.
struct ModeButton {
    const char* frame;
    eng::Vec2 position;
};

/// A mode, whole: its names and keys (`ModeKeys`, in services/GameModes.h), its rules (its scene
/// class, scenes/<Mode>Scene, whose overrides of PlayScene's hooks are its scoring, refill, what
/// happens when no piece fits and its cell codec) and its menu button. Everything else that
/// differs by mode reads this row.
struct PlayMode : ModeKeys {
    ModeButton menuButton;
    /// A fresh scene of the mode: its static instance is cleared first.
    eng::RefPtr<eng::Scene> (*createFreshScene)();
    /// Clears the mode's static instance (leaving a game for the menu).
    void (*clearInstance)();
    /// The mode's current play layer, or null; never makes one.
    PlayScene* (*peekInstance)();
    /// Whether a stored cell value is one the mode writes (others reject the whole saved game).
    bool (*isStoredCell)(int value);
};

/// The row of `mode`.
const PlayMode& playMode(GameMode mode);
/// The state of the mode's play scene, read through its static accessors.
ModeStatus modeStatus(GameMode mode);

}  // namespace tessellon
