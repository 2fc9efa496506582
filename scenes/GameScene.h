#pragma once

#include "scenes/ModeScene.h"

namespace tessellon {

/// The play scene of the classic mode: the rules of PlayScene as they are.
class GameScene : public ModeScene<GameScene, GameMode::Classic> {
  public:
    static eng::RefPtr<GameScene> createGameScene();

  protected:
    GameScene() = default;

  private:
    friend class ModeScene<GameScene, GameMode::Classic>;
    static eng::RefPtr<GameScene> createLayer() { return createGameScene(); }
};

}  // namespace tessellon
