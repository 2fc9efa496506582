// The rate-the-game request: the play counter, when the request is due, and what an answer
// changes. Every change must be on disk, so each check reads the settings file again.

#include "services/RateGameRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/settings/Settings.h"
#include "services/GameKeys.h"
#include "support/TempDir.h"

namespace tessellon {
namespace {

using nlohmann::json;

// The settings, the bridge and the director are shared by the whole process, so each test gets its
// own folder and TearDown puts the shared state back for the next one.
class RateGameRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::FileUtils::setWritableDir(dir_.path());
        // Reloading has to follow the change of folder: it replaces the values still in memory
        // from an earlier test with those of the new, empty folder.
        eng::Settings::shared().reload();
        MessageBridge::shared().reset();
        // The tap writes into this fixture's sent_, so it belongs to one test; TearDown resets the
        // bridge while sent_ still exists.
        MessageBridge::shared().setTap([this](const std::string& text) { sent_.push_back(text); });
    }
    void TearDown() override {
        MessageBridge::shared().reset();
        // RateGameRoundTripTest inherits this teardown, so the stage it starts is taken down here
        // as well.
        eng::Director::shared().reset();
        eng::Director::shared().setView(nullptr);
        eng::FileUtils::setWritableDir({});
        eng::Settings::shared().reload();
    }

    static void store(int rateDone, int count) {
        eng::Settings::shared().setInteger(keys::kRateDone, rateDone);
        eng::Settings::shared().setInteger(keys::kPlayCount, count);
        // Without the flush, the reload in stored() could drop these values before they reached
        // the disk.
        eng::Settings::shared().flush();
    }
    // As the next run of the app would read them.
    static int stored(const char* key) {
        // Reloading first discards what is only in memory, so a change that the tested code did
        // not write out fails the check.
        eng::Settings::shared().reload();
        return eng::Settings::shared().getInteger(key);
    }

    eng_test::TempDir dir_;
    std::vector<std::string> sent_;
};

TEST_F(RateGameRequestTest, CounterCountsToFourUnlessThePlayerChoseToRate) {
    struct Case {
        int rateDone, countBefore, countAfter;
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 3, 4}, {0, 4, 4}, {0, 9, 9},  // frozen at 4 and above
        {6, 0, 0}, {6, 3, 3},                        // the player chose to rate
        {5, 3, 4}, {1, 0, 1},                        // only 6 counts as done
    };
    for (const Case& c : cases) {
        store(c.rateDone, c.countBefore);
        rate::advancePlayCounter();
        EXPECT_EQ(stored(keys::kPlayCount), c.countAfter)
            << "done " << c.rateDone << ", count " << c.countBefore;
    }
}

TEST_F(RateGameRequestTest, RequestIsDueAfterMoreThanThreeStarts) {
    struct Case {
        int rateDone, count;
        bool due;
    };
    const Case cases[] = {{0, 0, false}, {0, 3, false}, {0, 4, true},
                          {0, 5, true},  {6, 4, false}, {7, 4, true}};
    for (const Case& c : cases) {
        store(c.rateDone, c.count);
        EXPECT_EQ(rate::isShowRateGame(), c.due) << "done " << c.rateDone << ", count " << c.count;
    }
}

TEST_F(RateGameRequestTest, FourStartsFromAFreshInstallMakeItDue) {
    // Nothing is stored beforehand, so the count starts from the empty folder's 0. Before start 4
    // it is 3 and the request is not due; the fourth call makes it 4.
    for (int start = 1; start <= 4; ++start) {
        EXPECT_FALSE(rate::isShowRateGame()) << "before start " << start;
        rate::advancePlayCounter();
    }
    EXPECT_TRUE(rate::isShowRateGame());
}

TEST_F(RateGameRequestTest, AnswersChangeOnlyWhatTheyMean) {
    struct Case {
        const char* params;
        int rateDoneAfter, countAfter;
    };
    // "rate" sets the done value to 6 and keeps the count, while "remind" puts the count back to
    // 0, so four more starts are needed. The match is exact, in case and in spaces, and JSON that
    // is no object or holds no string changes nothing.
    const Case cases[] = {
        {R"({"callbackRate":"rate"})", 6, 4},
        {R"({"callbackRate":"remind"})", 0, 0},
        {R"({"callbackRate":"Rate"})", 0, 4},
        {R"({"callbackRate":"remind "})", 0, 4},
        {R"({"callbackRate":"later"})", 0, 4},
        {R"({"callbackRate":6})", 0, 4},
        {R"({})", 0, 4},
        {R"("rate")", 0, 4},
        {R"(["rate"])", 0, 4},
        {"null", 0, 4},
    };
    for (const Case& c : cases) {
        store(0, 4);
        // Registered again for each row, because handling an answer removes the group; otherwise
        // the last check would hold without any removal.
        MessageBridge::shared().registerCallback(
            rate::kGroup, rate::kSelector, [](eng::Node*, const json&) {}, nullptr);
        rate::handleAnswer(json::parse(c.params));
        EXPECT_EQ(stored(keys::kRateDone), c.rateDoneAfter) << c.params;
        EXPECT_EQ(stored(keys::kPlayCount), c.countAfter) << c.params;
        EXPECT_FALSE(MessageBridge::shared().hasCallback(rate::kSelector))
            << c.params << ": group not removed";
    }
}

class RateGameRoundTripTest : public RateGameRequestTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because store() below needs the temporary folder in place.
        RateGameRequestTest::SetUp();
        eng::Director& d = eng::Director::shared();
        d.reset();
        d.setView(eng::HeadlessView::create("Tessellon", {480, 800}));
        menu_ = eng::Scene::create();
        d.runWithScene(menu_);
        store(0, 4);
    }
    void sendRequest() {
        rate::sendRequest(menu_.get(), [this](eng::Node* target, const json& params) {
            EXPECT_EQ(target, menu_.get());
            rate::handleAnswer(params);
        });
    }
    // The choice is pasted into the JSON unescaped, so it must hold no quotes or backslashes. One
    // frame passes before the caller checks the effect.
    static void answerAndStep(const std::string& choice) {
        MessageBridge::shared().receiveFromPlatform(
            R"({"calling_method_name":"callBackRequestGame","calling_method_params":{"callbackRate":")" +
            choice + R"("}})");
        eng::Director::shared().step(1.0 / 60.0);
    }

    eng::RefPtr<eng::Scene> menu_;
};

TEST_F(RateGameRoundTripTest, RequestThenRateSwitchesTheRequestOffForGood) {
    sendRequest();
    // Comparing the whole list also proves that exactly one message went out.
    EXPECT_EQ(sent_, (std::vector<std::string>{
                         R"({"calling_method_name":"requestRateGame","calling_method_params":{}})"}));
    answerAndStep("rate");
    EXPECT_EQ(stored(keys::kRateDone), 6);
    EXPECT_FALSE(rate::isShowRateGame());
    rate::advancePlayCounter();
    EXPECT_EQ(stored(keys::kPlayCount), 4) << "frozen";
}

TEST_F(RateGameRoundTripTest, AnswerAfterTheMenuLeftChangesNothing) {
    sendRequest();
    rate::cancel();
    // A "remind" that got through would set the count to 0, so the 4 below shows that cancel()
    // dropped the answer.
    answerAndStep("remind");
    EXPECT_EQ(stored(keys::kPlayCount), 4);
    EXPECT_TRUE(rate::isShowRateGame()) << "still due at the next return";
}

}  // namespace
}  // namespace tessellon
