#pragma once

#include "engine/base/Ref.h"
#include "scenes/PlayScene.h"

namespace tessellon {

/// The play scene of the classic mode.
class GameScene : public PlayScene {
  public:
    /// A scene holding the layer of getInstance(), laid out. Clear the instance first to get a
    /// fresh game scene.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<GameScene> createGameScene();
    /// The current classic layer, made if there is none. Reads as none once the layer is gone.
    static GameScene* getInstance();
    static void clearInstance();
    /// The current layer without making one.
    static GameScene* peekInstance() { return instance.get(); }

    /// The mode's flags, held by the game session.
    static inline bool& isGamePlaying = GameSession::current().classic.isGamePlaying;
    static inline bool& isGameOver = GameSession::current().classic.isGameOver;

  protected:
    GameScene();
    bool& gameOverFlag() override { return isGameOver; }
    bool& gamePlayingFlag() override { return isGamePlaying; }

  private:
    static eng::WeakPtr<GameScene> instance;
};

}  // namespace tessellon
