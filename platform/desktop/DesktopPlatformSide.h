#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/desktop/ExternalCommands.h"
#include "services/MessageBridge.h"

namespace tessellon::desktop {

/// The platform side of the app on the desktop: reads every message the game sends and acts on
/// it. "exitGameNow" ends the frame loop; "showAdFullScreen" is only counted (there are no
/// advertisements on the desktop); "rateGame" opens the store page and "moreGame" the received
/// link in the browser, each only when it is a plain web address; "submitHighScoreLeaderboard"
/// shows both high scores in a dialog; "requestRateGame" asks the player in a dialog and sends
/// the answer back through the bridge as "callBackRequestGame". Main thread only.
class DesktopPlatformSide : public BridgeReceiver {
  public:
    /// `storePageUrl`: the game's page in the store; empty (or not a web address) opens nothing.
    explicit DesktopPlatformSide(std::unique_ptr<ExternalCommands> commands,
                                 std::string storePageUrl = defaultStorePageUrl());

    void receiveCppMessage(const std::string& json) override;

    /// How many full-screen advertisements the game asked for.
    int fullScreenAdsRequested() const { return adsRequested_; }

    /// The store page built into the executable (TESSELLON_STORE_PAGE_URL), or empty.
    static std::string defaultStorePageUrl();

  private:
    void openIfWebUrl(const std::string& url);
    void showHighScores(const nlohmann::json& params);
    void askForRating();

    std::unique_ptr<ExternalCommands> commands_;
    std::string storePageUrl_;
    int adsRequested_ = 0;
    // Dropped with this object, so that a late dialog answer no longer touches it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

/// Whether `url` may be handed to the browser: "http://" or "https://" followed by a host, only
/// printable ASCII without blanks, at most 2048 bytes. The text is taken as it is, not trimmed.
bool isOpenableWebUrl(std::string_view url);

/// The text of the high-score dialog for the parameters of "submitHighScoreLeaderboard".
std::string highScoresText(const nlohmann::json& params);

/// The answer the rating dialog sends back: {"calling_method_name": "callBackRequestGame",
/// "calling_method_params": {"callbackRate": "rate" | "remind" | "later"}}.
std::string rateAnswerMessage(RateChoice choice);

/// Appends every outgoing bridge message to `file`, one compact JSON text a line, flushed at
/// once (the message bridge's tap). When the file cannot be opened this says so once on stderr,
/// logs nothing and returns false.
bool installBridgeLog(const std::filesystem::path& file);

}  // namespace tessellon::desktop
