// What the popups' buttons do: new games, the way home, exit, sound, leaderboard, more games.
// The play scenes are reached only through the navigator.

#include "engine/audio/Audio.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayModes.h"
#include "services/CallBackNativeAd.h"
#include "ui/MenuScene.h"
#include "ui/Navigator.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

/// Stores the running score as the mode's high score when it beats it; says whether it did.
bool storeHighScoreIfBeaten(GameMode mode) {
    const ModeStatus status = modeStatus(mode);
    if (!status.playing || status.score <= status.highScore) return false;
    eng::Settings::shared().setInteger(playMode(mode).highScoreKey, status.score);
    return true;
}

}  // namespace

void PopupLayer::restartPlayedMode() {
    for (GameMode mode : GameSession::current().playedModes()) {
        eng::Settings& settings = eng::Settings::shared();
        settings.setInteger(playMode(mode).savedFlagKey, 0);  // the saved game is given up
        storeHighScoreIfBeaten(mode);
        settings.flush();
        Navigator::shared().startNewGame(mode);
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
    for (GameMode mode : GameSession::current().playedModes()) {
        if (storeHighScoreIfBeaten(mode)) eng::Settings::shared().flush();
        playMode(mode).clearInstance();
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
