// What each native call sends to the platform side, byte for byte.

#include "services/CallBackNativeAd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/settings/Settings.h"
#include "services/DownloadLinkImageGame.h"
#include "services/GameKeys.h"
#include "services/MessageBridge.h"
#include "support/TempDir.h"

namespace tessellon {
namespace {

class CallBackNativeAdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::FileUtils::setWritableDir(dir_.path());
        eng::Settings::shared().reload();
        DownloadLinkImageGame::setBaseUrl("");  // nothing fetched: the link stays empty
        DownloadLinkImageGame::resetForTesting();
        MessageBridge::shared().reset();
        MessageBridge::shared().setTap([this](const std::string& text) { sent_.push_back(text); });
    }
    void TearDown() override {
        MessageBridge::shared().reset();
        DownloadLinkImageGame::resetForTesting();
        eng::FileUtils::setWritableDir({});
        eng::Settings::shared().reload();
    }

    static void setHighScores(int classic, int survival) {
        eng::Settings::shared().setInteger(keys::kHighScoreClassic, classic);
        eng::Settings::shared().setInteger(keys::kHighScoreSurvival, survival);
    }

    eng_test::TempDir dir_;
    std::vector<std::string> sent_;
};

TEST_F(CallBackNativeAdTest, EachCallSendsItsMessage) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void(CallBackNativeAd&)> call;
        const char* expected;
    };
    const Case cases[] = {
        {"rate", [] {}, [](CallBackNativeAd& n) { n.rateGame(); },
         R"({"calling_method_name":"rateGame","calling_method_params":{}})"},
        {"exit", [] {}, [](CallBackNativeAd& n) { n.exitGame(); },
         R"({"calling_method_name":"exitGameNow","calling_method_params":{}})"},
        {"advertisement", [] {}, [](CallBackNativeAd& n) { n.showAdFullScreen(); },
         R"({"calling_method_name":"showAdFullScreen","calling_method_params":{}})"},
        {"leaderboard before any high score", [] {}, [](CallBackNativeAd& n) { n.topScore(); },
         R"({"calling_method_name":"submitHighScoreLeaderboard",)"
         R"("calling_method_params":{"key_hScore_puzzle":"0","key_hScore_survival":"0"}})"},
        {"leaderboard with both scores", [] { setHighScores(1250, 37); },
         [](CallBackNativeAd& n) { n.topScore(); },
         R"({"calling_method_name":"submitHighScoreLeaderboard",)"
         R"("calling_method_params":{"key_hScore_puzzle":"1250","key_hScore_survival":"37"}})"},
        {"more games before the link arrived", [] {}, [](CallBackNativeAd& n) { n.moreGame(); },
         R"({"calling_method_name":"moreGame","calling_method_params":{"IdMoreGame":""}})"},
    };
    for (const Case& c : cases) {
        sent_.clear();
        eng::Settings::shared().reload();
        c.arrange();
        c.call(*CallBackNativeAd::getInstance());
        ASSERT_EQ(sent_.size(), 1u) << c.what;
        EXPECT_EQ(sent_[0], c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessellon
