#pragma once

#include <nlohmann/json.hpp>

#include "board/GameSession.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "ui/Navigator.h"

namespace tessellon {

/// The main menu: a start button a mode, leaderboard, rating link, sound switch and exit; the back key
/// opens the exit question. On return from a game it asks for the rating or for at most one
/// full-screen advertisement. Its bare variant holds only the update notice.
class MenuScene : public eng::Layer {
  public:
    static constexpr int kSoundSwitchTag = 18;

    static eng::RefPtr<eng::Scene> scene();
    static eng::RefPtr<MenuScene> create();
    static eng::RefPtr<MenuScene> createUpdateGame();
    static eng::RefPtr<eng::Scene> sceneUpdateGame();

    void initScene();
    void callbackStartGame();
    void callbackStartGameSurvival();
    void callbackTopScore();
    void callbackRateGame();
    void callbackQuitGame();
    void callbackSoundGame();

    bool isShowRateGame() const;
    void handleRequestRateGame();
    void callBackRequestGame(eng::Node* target, const nlohmann::json& params);

    bool getIsStartingGame() const { return isStartingGame_; }
    bool getIsPendingRateRequest() const { return isPendingRateRequest_; }

    void onEnter() override;
    void onExit() override;

    /// The menu being built is a return from a game (set by the popups' home button).
    static inline bool& isBackFromGamePlay = GameSession::current().isBackFromGamePlay;
    /// A full-screen advertisement may be shown on the next return to the menu.
    static inline bool& isEnableShowAdFull = GameSession::current().isEnableShowAdFull;

  private:
    MenuScene() = default;
    void onKeyReleased(eng::KeyCode key);
    /// Every start button: refused while a start was accepted or a rating request waits.
    void startGame(GameMode mode);
    void addMenuButtons();
    void openExitPopup();

    eng::ListenerRegistration keyListener_;
    bool isStartingGame_ = false;
    bool isPendingRateRequest_ = false;
};

/// Brings a sound switch (a toggle MButton) in line with the effect volume: volume 0 shows
/// state 2 and sets both volumes to 0, otherwise state 1 and both volumes 1.
void syncSoundSwitch(eng::Node* soundSwitch);
/// The switch's tap: effect volume 0 → state 1 and both volumes 1; otherwise state 2 and 0.
void toggleSound(eng::Node* soundSwitch);

}  // namespace tessellon
