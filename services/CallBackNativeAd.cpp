#include "services/CallBackNativeAd.h"

#include <string>

#include "engine/settings/Settings.h"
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
    MessageBridge::shared().send("rateGame");
}

void CallBackNativeAd::exitGame() {
    MessageBridge::shared().send("exitGameNow");
}

void CallBackNativeAd::showAdFullScreen() {
    MessageBridge::shared().send("showAdFullScreen");
}

void CallBackNativeAd::topScore() {
    const eng::Settings& settings = eng::Settings::shared();
    nlohmann::json params = nlohmann::json::object();
    for (const ModeKeys& row : kModeKeys)
        params[row.leaderboardKey] = std::to_string(settings.getInteger(row.highScoreKey));
    MessageBridge::shared().send("submitHighScoreLeaderboard", params);
}

void CallBackNativeAd::moreGame() {
    nlohmann::json params = nlohmann::json::object();
    params["IdMoreGame"] = DownloadLinkImageGame::getInstance()->getLinkGame();
    MessageBridge::shared().send("moreGame", params);
}

}  // namespace tessellon
