/*
 * Makes the classic play layer, whose constructor is protected, and returns it owned.
 */
#include "scenes/GameScene.h"

namespace tessellon {

eng::RefPtr<GameScene> GameScene::createGameScene() {
    return eng::RefPtr<GameScene>(new GameScene);
}

}  // namespace tessellon
