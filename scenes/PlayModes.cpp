/*
 * Gives each mode a constant row of names, keys and functions, so that callers reach a scene class
 * without naming it. The two templates turn a scene class's static functions into the plain
 * function pointers the rows hold; modeStatus() reads the current layer through them.
 */
#include "scenes/PlayModes.h"

#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"

namespace tessellon {

namespace {

template <class Scene>
eng::RefPtr<eng::Scene> freshSceneOf() {
    // createScene() reuses the current layer if there is one, so without this the old game would
    // come back.
    Scene::clearInstance();
    return Scene::createScene();
}

template <class Scene>
PlayScene* peekOf() {
    return Scene::peekInstance();
}

const PlayMode kClassic{GameMode::Classic,        "classic",
                        keys::kHighScoreClassic,  keys::kSavedClassic,
                        keys::kSaveFileClassic,   freshSceneOf<GameScene>,
                        GameScene::clearInstance, peekOf<GameScene>};

const PlayMode kSurvival{GameMode::Survival,           "survival",
                         keys::kHighScoreSurvival,     keys::kSavedSurvival,
                         keys::kSaveFileSurvival,      freshSceneOf<SurvivalScene>,
                         SurvivalScene::clearInstance, peekOf<SurvivalScene>};

}  // namespace

const PlayMode& playMode(GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
            return kClassic;
        case GameMode::Survival:
            return kSurvival;
    }
    return kClassic;
}

ModeStatus modeStatus(GameMode mode) {
    ModeStatus s;
    s.playing = GameSession::current().flags(mode).isGamePlaying;
    // Peeking keeps a status query from making a layer; without a layer both scores stay 0.
    if (const PlayScene* layer = playMode(mode).peekInstance()) {
        s.score = layer->getScoreGame();
        s.highScore = layer->getHeightScoreGame();
    }
    return s;
}

}  // namespace tessellon
