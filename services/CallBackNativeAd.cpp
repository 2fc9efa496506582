/*
 * Turns the game's requests into named messages on the shared MessageBridge. Most need no
 * parameters; topScore and moreGame first gather theirs, from the settings store and from
 * DownloadLinkImageGame.
 */
#include "services/CallBackNativeAd.h"

#include <string>

#include "engine/settings/Settings.h"
#include "services/BridgeMessages.h"
#include "services/DownloadLinkImageGame.h"
#include "services/GameModes.h"
#include "services/MessageBridge.h"

namespace tessellon {

CallBackNativeAd* CallBackNativeAd::mInstance = nullptr;

CallBackNativeAd* CallBackNativeAd::getInstance() {
    // Deliberately never released: the instance serves the whole run of the app.
    if (!mInstance) mInstance = new CallBackNativeAd;
    return mInstance;
}

void CallBackNativeAd::rateGame() {
    MessageBridge::shared().send(bridge::message::kRateGame);
}

void CallBackNativeAd::exitGame() {
    MessageBridge::shared().send(bridge::message::kExitGameNow);
}

void CallBackNativeAd::showAdFullScreen() {
    MessageBridge::shared().send(bridge::message::kShowAdFullScreen);
}

void CallBackNativeAd::topScore() {
    const eng::Settings& settings = eng::Settings::shared();
    nlohmann::json params = nlohmann::json::object();
    // The mode table drives the message, so a new row in kModeKeys adds its parameter without a
    // change here. Scores travel as text: a mode with no stored score reads 0 and goes out as "0".
    for (const ModeKeys& row : kModeKeys)
        params[row.leaderboardKey] = std::to_string(settings.getInteger(row.highScoreKey));
    MessageBridge::shared().send(bridge::message::kSubmitHighScoreLeaderboard, params);
}

void CallBackNativeAd::moreGame() {
    nlohmann::json params = nlohmann::json::object();
    // getInstance() may be the first use of the downloader, in which case it also starts its
    // requests.
    params[bridge::param::kIdMoreGame] = DownloadLinkImageGame::getInstance()->getLinkGame();
    MessageBridge::shared().send(bridge::message::kMoreGame, params);
}

}  // namespace tessellon
