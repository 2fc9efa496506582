#pragma once

#include "board/GameSession.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneInstance.h"

namespace tessellon {

/// What every mode's play scene has besides its rules: its one current layer (`instance`,
/// watched, never owned), the scene factory around it, and its flags, which the game session
/// holds. `Self` is the scene class; it makes its layers in `createLayer()`.
template <class Self, GameMode Mode>
class ModeScene : public PlayScene {
  public:
    /// A scene holding the layer of getInstance(), laid out. Clear the instance first to get a
    /// fresh game scene.
    static eng::RefPtr<eng::Scene> createScene() { return holder().createScene(getInstance()); }
    /// The current layer, made if there is none. Reads as none once the layer is gone.
    static Self* getInstance() {
        return holder().get(instance, [] { return Self::createLayer(); });
    }
    static void clearInstance() {
        holder().clear(instance);
        isGameOver = false;
    }
    /// The current layer without making one.
    static Self* peekInstance() { return instance.get(); }

    /// The mode's flags, held by the game session.
    static inline bool& isGamePlaying = GameSession::current().flags(Mode).isGamePlaying;
    static inline bool& isGameOver = GameSession::current().flags(Mode).isGameOver;

  protected:
    ModeScene() : PlayScene(Mode) {}
    bool& gameOverFlag() override { return isGameOver; }
    bool& gamePlayingFlag() override { return isGamePlaying; }

  private:
    static SceneInstance<Self>& holder() {
        static SceneInstance<Self> h;
        return h;
    }
    static inline eng::WeakPtr<Self> instance;
};

}  // namespace tessellon
