/*
 * Builds a compile-time table with one row a mode, each holding the keys, the menu button and
 * functions that reach the mode's scene class through its static members. The enumerator is the
 * index into that table, so a lookup is a plain array read. The static asserts guard that pairing
 * when a mode is added or moved.
 */
#include "scenes/PlayModes.h"

#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"

namespace tessellon {

namespace {

// The part of a row that a mode's scene class gives (ModeScene brings it to every mode).
template <class Scene>
constexpr PlayMode rowOf(GameMode mode, ModeButton button) {
    return PlayMode{modeKeys(mode),
                    button,
                    [] {
                        // createScene() reuses the current layer if there is one, so without this
                        // the old game would come back.
                        Scene::clearInstance();
                        return Scene::createScene();
                    },
                    &Scene::clearInstance,
                    [] { return static_cast<PlayScene*>(Scene::peekInstance()); },
                    &Scene::isStoredCell};
}

// In menu order, one row a mode.
constexpr PlayMode kPlayModes[] = {
    rowOf<GameScene>(GameMode::Classic, {"button_puzzle_game.png", {240, 430}}),
    rowOf<SurvivalScene>(GameMode::Survival, {"button_survival.png", {240, 310}}),
};
static_assert(std::size(kPlayModes) == kModeCount, "every mode of kModeKeys has its row here");
static_assert(
    [] {
        for (std::size_t i = 0; i < kModeCount; ++i)
            if (modeIndex(kPlayModes[i].mode) != i) return false;
        return true;
    }(),
    "the rows are in the order of the enumerators");

}  // namespace

const PlayMode& playMode(GameMode mode) {
    return kPlayModes[modeIndex(mode)];
}

ModeStatus modeStatus(GameMode mode) {
    // With no current layer both scores stay 0, even if a high score is stored.
    ModeStatus s;
    s.playing = GameSession::current().flags(mode).isGamePlaying;
    if (const PlayScene* layer = playMode(mode).peekInstance()) {
        s.score = layer->getScoreGame();
        s.highScore = layer->getHeightScoreGame();
    }
    return s;
}

}  // namespace tessellon
