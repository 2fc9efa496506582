/*
 * Turns navigation requests into scene changes on the shared director. Starting a mode leads to
 * the tutorial until its done flag is stored; the update screen replaces the scene at once,
 * without the fade the other changes use.
 */
#include "app/AppNavigator.h"

#include "engine/core/Director.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayModes.h"
#include "scenes/TutorialScene.h"
#include "services/GameKeys.h"
#include "ui/MenuScene.h"

namespace tessellon {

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
    eng::Director::shared().replaceSceneWithFade(playMode(mode).createFreshScene(), kFadeSeconds);
}

void AppNavigator::goHome() {
    eng::Director::shared().replaceSceneWithFade(MenuScene::scene(), kFadeSeconds);
}

void AppNavigator::showUpdateScreen() {
    eng::Director::shared().replaceScene(MenuScene::sceneUpdateGame());
}

void AppNavigator::installDefault() {
    // Built on the first call and kept until the process exits, so repeated calls install the same
    // object.
    static AppNavigator navigator;
    Navigator::install(&navigator);
}

}  // namespace tessellon
