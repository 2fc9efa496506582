#pragma once

#include "engine/core/Node.h"

namespace tessellon {

/// Sends the game's requests to the platform side through the message bridge: advertisements,
/// the store's rating page, the leaderboard, the more-games page and closing the app. Every call
/// sends one message and returns at once; nothing is answered.
class CallBackNativeAd : public eng::Node {
  public:
    /// The single instance, made on first use; it lives until the process ends.
    static CallBackNativeAd* getInstance();

    void rateGame();          // "rateGame" {}
    void exitGame();          // "exitGameNow" {}
    void showAdFullScreen();  // "showAdFullScreen" {}
    /// "submitHighScoreLeaderboard" {"key_hScore_puzzle": "%i", "key_hScore_survival": "%i"}
    void topScore();
    /// "moreGame" {"IdMoreGame": the cross-promotion link, empty until it has arrived}
    void moreGame();

  private:
    CallBackNativeAd() = default;
    static CallBackNativeAd* mInstance;
};

}  // namespace tessellon
