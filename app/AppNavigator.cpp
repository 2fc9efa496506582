#include "app/AppNavigator.h"

#include "engine/core/Director.h"
#include "engine/settings/Settings.h"
#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "scenes/TutorialScene.h"
#include "services/GameKeys.h"
#include "ui/MenuScene.h"

namespace tessellon {

namespace {
template <class Scene>
ModeStatus statusOf() {
    ModeStatus s;
    s.playing = Scene::isGamePlaying;
    if (Scene* layer = Scene::peekInstance()) {
        s.score = layer->getScoreGame();
        s.highScore = layer->getHeightScoreGame();
    }
    return s;
}
}  // namespace

eng::RefPtr<eng::Scene> AppNavigator::createFirstScene() {
    return MenuScene::scene();
}

void AppNavigator::startMode(GameMode mode) {
    if (eng::Settings::shared().getInteger(keys::kTutorialDone) == keys::kDoneValue) {
        startNewGame(mode);
        return;
    }
    eng::Director::shared().replaceSceneWithFade(TutorialScene::createScene(), kFadeSeconds);
}

void AppNavigator::startNewGame(GameMode mode) {
    eng::RefPtr<eng::Scene> scene;
    if (mode == GameMode::Classic) {
        GameScene::clearInstance();
        scene = GameScene::createScene();
    } else {
        SurvivalScene::clearInstance();
        scene = SurvivalScene::createScene();
    }
    eng::Director::shared().replaceSceneWithFade(scene, kFadeSeconds);
}

void AppNavigator::goHome() {
    eng::Director::shared().replaceSceneWithFade(MenuScene::scene(), kFadeSeconds);
}

void AppNavigator::showUpdateScreen() {
    eng::Director::shared().replaceScene(MenuScene::sceneUpdateGame());
}

ModeStatus AppNavigator::modeStatus(GameMode mode) {
    return mode == GameMode::Classic ? statusOf<GameScene>() : statusOf<SurvivalScene>();
}

void AppNavigator::clearModeInstance(GameMode mode) {
    if (mode == GameMode::Classic)
        GameScene::clearInstance();
    else
        SurvivalScene::clearInstance();
}

void AppNavigator::clearGamePlayingFlags() {
    GameScene::isGamePlaying = false;
    SurvivalScene::isGamePlaying = false;
}

void AppNavigator::installDefault() {
    static AppNavigator navigator;
    Navigator::install(&navigator);
}

}  // namespace tessellon
