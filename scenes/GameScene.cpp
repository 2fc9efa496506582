#include "scenes/GameScene.h"

#include "scenes/SceneInstance.h"
#include "services/GameKeys.h"

namespace tessellon {

eng::WeakPtr<GameScene> GameScene::instance;

namespace {
SceneInstance<GameScene>& holder() {
    static SceneInstance<GameScene> h;
    return h;
}
}  // namespace

GameScene::GameScene() : PlayScene(GameMode::Classic) {}

eng::RefPtr<GameScene> GameScene::createGameScene() {
    return eng::RefPtr<GameScene>(new GameScene);
}

GameScene* GameScene::getInstance() {
    return holder().get(instance, [] { return createGameScene(); });
}

void GameScene::clearInstance() {
    holder().clear(instance);
    isGameOver = false;
}

eng::RefPtr<eng::Scene> GameScene::createScene() {
    return holder().createScene(getInstance());
}

}  // namespace tessellon
