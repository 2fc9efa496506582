#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/ExternalCommands.h"
#include "services/MessageBridge.h"

namespace tessellon::desktop {

/// The platform side of the app on the desktop: reads every message the game sends and acts on
/// it. "exitGameNow" ends the frame loop; "showAdFullScreen" is only counted (there are no
/// advertisements on the desktop); "moreGame" opens the received link in the browser when
/// remote_url::openableLink accepts it; "submitHighScoreLeaderboard" shows both high scores in
/// a dialog. With a store page, "rateGame" opens it and "requestRateGame" asks the player in a
/// dialog (one at a time) and sends the answer back through the bridge as
/// "callBackRequestGame". Without one nothing is offered that leads nowhere: "rateGame" shows
/// a short notice and "requestRateGame" is answered "later" at once. Main thread only.
class DesktopPlatformSide : public BridgeReceiver {
  public:
    /// `storePageUrl`: the game's page in the store; empty (or not a web address) means none.
    explicit DesktopPlatformSide(std::unique_ptr<ExternalCommands> commands,
                                 const std::string& storePageUrl = defaultStorePageUrl());

    void receiveCppMessage(const std::string& json) override;

    /// How many full-screen advertisements the game asked for.
    int fullScreenAdsRequested() const { return adsRequested_; }
    /// Whether the rating dialog is open, waiting for the player.
    bool isRatingDialogOpen() const { return ratingDialogOpen_; }

    /// The store page built into the executable (TESSELLON_STORE_PAGE_URL), or empty.
    static std::string defaultStorePageUrl();

    /// What the heart button shows when there is no store page to open.
    static constexpr const char* kNoStorePageNotice = "Thank you! Rating opens once a store page is set.";

  private:
    void openIfWebUrl(const std::string& url);
    void rate();
    void showHighScores(const nlohmann::json& params);
    void askForRating();
    void ratingAnswered(RateChoice choice);

    std::unique_ptr<ExternalCommands> commands_;
    std::optional<std::string> storePage_;  // none: no page to open
    int adsRequested_ = 0;
    bool ratingDialogOpen_ = false;
    // Dropped with this object, so that a late dialog answer no longer touches it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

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
