// What the popups' buttons do: new games, the way home, exit, sound, leaderboard, more games.
// The play scenes are reached only through the navigator.

#include <vector>

#include "board/ManagerGame.h"
#include "engine/audio/Audio.h"
#include "engine/settings/Settings.h"
#include "services/CallBackNativeAd.h"
#include "services/GameKeys.h"
#include "ui/MenuScene.h"
#include "ui/Navigator.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

struct PlayedMode {
    GameMode mode;
    const char* highScoreKey;
    const char* savedGameKey;
};

/// The modes whose flag the menu set, classic first (exactly one in play, none in the menu).
std::vector<PlayedMode> playedModes() {
    std::vector<PlayedMode> modes;
    if (ManagerGame::IsPuzzleGame)
        modes.push_back({GameMode::Classic, keys::kHighScoreClassic, keys::kSavedClassic});
    if (ManagerGame::IsSurvivalGame)
        modes.push_back({GameMode::Survival, keys::kHighScoreSurvival, keys::kSavedSurvival});
    return modes;
}

/// Stores the running score as the mode's high score when it beats it; says whether it did.
bool storeHighScoreIfBeaten(const PlayedMode& played) {
    const ModeStatus status = Navigator::shared().modeStatus(played.mode);
    if (!status.playing || status.score <= status.highScore) return false;
    eng::Settings::shared().setInteger(played.highScoreKey, status.score);
    return true;
}

}  // namespace

void PopupLayer::restartPlayedMode() {
    for (const PlayedMode& played : playedModes()) {
        eng::Settings& settings = eng::Settings::shared();
        settings.setInteger(played.savedGameKey, 0);  // the saved game is given up
        storeHighScoreIfBeaten(played);
        settings.flush();
        Navigator::shared().startNewGame(played.mode);
    }
}

void PopupLayer::confirmResetGame() {
    restartPlayedMode();
    CallBackNativeAd::getInstance()->showAdFullScreen();
    // One advertisement per game: the next return to the menu shows none.
    MenuScene::isEnableShowAdFull = false;
}

void PopupLayer::confirmNewGame() {
    restartPlayedMode();
}

void PopupLayer::callBackMenuGame() {
    for (const PlayedMode& played : playedModes()) {
        if (storeHighScoreIfBeaten(played)) eng::Settings::shared().flush();
        Navigator::shared().clearModeInstance(played.mode);
    }
    // The saved-game flag stays: the game resumes the next time its mode is started.
    MenuScene::isBackFromGamePlay = true;
    Navigator::shared().goHome();
}

void PopupLayer::confirmExitGame() {
    CallBackNativeAd::getInstance()->exitGame();
}

void PopupLayer::callbackSoundGame() {
    eng::AudioEngine::shared().playEffect("click_button.wav");  // at the volume before the change
    toggleSound(container_ ? container_->getChildByTag(kSoundSwitchTag) : nullptr);
}

void PopupLayer::callbackTopScore() {
    CallBackNativeAd::getInstance()->topScore();
}

void PopupLayer::callBackMoreGame() {
    CallBackNativeAd::getInstance()->moreGame();
}

}  // namespace tessellon
