// The popups as a player meets them: the exit question and the update notice of the menu, the
// pause popup of a classic game with its reset question and its way home.

#include "ui/PopupLayer.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/ManagerGame.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/render/SpriteFrameCache.h"
#include "scenes/GameScene.h"
#include "scenes/SavedGame.h"
#include "services/DownloadLinkImageGame.h"
#include "services/GameKeys.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/PictureFile.h"
#include "ui/MButton.h"
#include "ui/MenuScene.h"

namespace tessellon {
namespace {

using Strings = std::vector<std::string>;

// Screen positions of the popup buttons once the content has grown in (container at (240, 400)).
constexpr eng::Vec2 kExitYes{240 - 88, 400 - 67};
// The two answers mirror each other around x = 240: Yes at (152, 333), No at (328, 333).
constexpr eng::Vec2 kExitNo{240 + 88, 400 - 67};
constexpr eng::Vec2 kUpdate{240, 400 - 67};
// A point over the dimmed part of the screen, away from the buttons.
constexpr eng::Vec2 kDimCorner{30, 770};

int popupCount(const eng::Node* layer) {
    int count = 0;
    for (const auto& child : layer->getChildren()) count += child->getTag() == PopupLayer::kTag ? 1 : 0;
    return count;
}

// Accepts a null layer, so it can be called while no layer of the expected kind is running.
PopupLayer* popupOf(const eng::Node* layer) {
    return layer ? dynamic_cast<PopupLayer*>(layer->getChildByTag(PopupLayer::kTag)) : nullptr;
}

class PopupTest : public tessellon_test::GameFixture {
  protected:
    PopupLayer* popup() const { return popupOf(runningLayer()); }

    // Waits out the grow-in, because the button positions above hold at full scale, and then
    // clears the records so that each test starts from silence.
    void openExitQuestion() {
        keyBack();
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        clearSounds();
        clearMessages();
    }
};

TEST_F(PopupTest, EveryPopupIsAScreenSizedOverlayWhoseContentGrowsInWithABounce) {
    // The popup is on the layer as soon as the key has been handled, so its starting scale of 0.01
    // can still be seen before time is advanced.
    keyBack();
    PopupLayer* exit = popup();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(exit->getContentSize(), eng::Size(480, 800));
    // The centre of the 480 × 800 overlay; scaling the container around it makes the content grow
    // from the middle of the screen.
    EXPECT_EQ(exit->getContainer()->getPosition(), eng::Vec2(240, 400));
    EXPECT_FLOAT_EQ(exit->getContainer()->getScale(), 0.01f);
    EXPECT_EQ(exit->getCrossPromotionImage(), nullptr) << "nothing downloaded without a base URL";

    advance(0.15);
    EXPECT_GT(exit->getContainer()->getScale(), 1.05f) << "the elastic easing overshoots";
    // 0.55 s after opening the bounce has ended and the scale must rest at 1, not near it.
    advance(0.4);
    EXPECT_FLOAT_EQ(exit->getContainer()->getScale(), 1.0f);
}

TEST_F(PopupTest, NothingBehindAPopupSeesATouch) {
    openExitQuestion();
    MenuScene* menu = layerAs<MenuScene>();
    // Apart from the dimmed corner these are the places of menu buttons: classic, survival, exit,
    // sound and leaderboard. Each would leave a trace in one of the checks below.
    const eng::Vec2 behind[] = {kDimCorner, {240, 430}, {240, 310}, {102, 165}, {378, 165}, {286, 165}};
    for (eng::Vec2 p : behind) tap(p);

    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(messageNames().empty());
    EXPECT_FALSE(menu->getIsStartingGame());
    // The sound switch was among the tapped places; a volume still at 1 shows that it did not
    // react.
    EXPECT_EQ(eng::AudioEngine::shared().getEffectsVolume(), 1.0f);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, ExitYesAsksThePlatformToCloseTheAppAndTheQuestionStays) {
    openExitQuestion();
    tap(kExitYes);
    // Closing the app is left to the platform, so the popup has to be still there after the
    // message has gone out.
    advance(0.5);
    EXPECT_EQ(messageNames(), Strings{"exitGameNow"});
    EXPECT_TRUE(sounds().empty());
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, ExitNoShrinksTheQuestionAwayAndTheMenuWorksAgain) {
    openExitQuestion();
    tap(kExitNo);
    ASSERT_NE(popup(), nullptr) << "the close takes 0.08 s";
    EXPECT_LT(popup()->getContainer()->getScale(), 1.0f);
    // A little more than the 0.08 s of the closing animation, after which the popup has removed
    // itself from the layer.
    advance(0.1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(messageNames().empty());

    keyBack();
    EXPECT_NE(popup(), nullptr) << "the back key opens it again";
}

class UpdateScreenTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        // An ordinary menu clears the mode flags when it is built, so a flag still set later shows
        // that the update screen skips that step.
        ManagerGame::IsPuzzleGame = true;  // the update screen changes no flag
        Navigator::shared().showUpdateScreen();
        advance(0.6);
        clearMessages();
    }
};

TEST_F(UpdateScreenTest, HoldsOnlyTheUpdateNoticeWhichNothingCloses) {
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    // The layer is a MenuScene, yet the notice is its single child: no menu button was created.
    ASSERT_EQ(runningLayer()->getChildren().size(), 1u);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getKind(), ccPopupUpdate);
    EXPECT_TRUE(ManagerGame::IsPuzzleGame);

    // The back key, the dimmed corner and the place of the classic button are tried in turn; on
    // the ordinary menu the key would open the exit question and the button would start a game.
    keyBack();
    tap(kDimCorner);
    tap({240, 430});
    advance(1.0);
    EXPECT_EQ(runningLayer()->getChildren().size(), 1u);
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(messageNames().empty());
}

TEST_F(UpdateScreenTest, ItsButtonAsksForTheUpdateLinkAndTheNoticeStays) {
    tap(kUpdate);
    tap(kUpdate);
    advance(0.5);
    // Two taps give two messages: the button stays live after the first one and does not guard
    // against repeats.
    EXPECT_EQ(messageNames(), (Strings{"moreGame", "moreGame"}));
    EXPECT_EQ(messages()[0]["calling_method_params"]["IdMoreGame"], "") << "no link was fetched";
    EXPECT_NE(popup(), nullptr);
}

// The exit question and the update notice with a cross-promotion picture from the publisher's
// server: 160 × 80 pixels, so shown at scale 2.
class CrossPromotionTest : public PopupTest {
  protected:
    // The base set-up must not launch the game yet, since the server and its address have to be
    // ready before the first request goes out.
    bool bootOnSetUp() const override { return false; }

    void SetUp() override {
        PopupTest::SetUp();
        server_.serve("/LinkGame.txt", 200, "store://promoted");
        server_.serve("/checkUpdateGame.txt", 200, "false");
        server_.serve("/EnableDownload.txt", 200, "true");
        server_.serve("/Image_Game.jpg", 200,
                      eng_test::pictureFile(160, 80, eng_test::PictureFormat::Png, dataDir()), "image/png");
        // The address must be set before launch(), which sets off the downloads.
        ASSERT_TRUE(DownloadLinkImageGame::setBaseUrl(server_.baseUrl()));
        launch();
        ASSERT_TRUE(stepUntilDownloaded());
        ASSERT_NE(DownloadLinkImageGame::getInstance()->getImageGame(), nullptr);
    }

    // The client is shut down first, so no request is running when the server goes. The address is
    // reset because it is static and would otherwise reach the tests that follow.
    void TearDown() override {
        eng::HttpClient::shared().shutdown();
        DownloadLinkImageGame::setBaseUrl("");
        PopupTest::TearDown();
    }

    // The answers come from another thread: frames run until all are in (bounded).
    bool stepUntilDownloaded() {
        // Real time is measured here, not game time, because the server answers at its own pace;
        // after ten seconds the wait gives up and the set-up fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            // No single condition will do. A finished request may still have its result waiting in
            // the main-thread queue, and both can be empty before the picture has been asked for
            // or turned into an image.
            if (eng::HttpClient::shared().inFlight() == 0 && eng::MainThreadQueue::shared().pending() == 0 &&
                DownloadLinkImageGame::getInstance()->getImageGame())
                return true;
            // Gives the network thread time to work instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // As a member it is destroyed after TearDown() has run, so it outlives the client's last
    // request.
    eng_test::LocalHttpServer server_;
};

TEST_F(CrossPromotionTest, ThePictureSitsAboveTheQuestionWhichMovesDownToMakeRoom) {
    openExitQuestion();
    const eng::Node* picture = popup()->getCrossPromotionImage();
    ASSERT_NE(picture, nullptr);
    // The picture hangs on the popup itself and not on the container, so the container's grow-in
    // does not scale it.
    EXPECT_EQ(picture->getParent(), popup());
    EXPECT_EQ(picture->getPosition(), eng::Vec2(240, 635));
    EXPECT_FLOAT_EQ(picture->getScale(), 2.0f) << "320 units wide";
    EXPECT_EQ(picture->getLocalZOrder(), 100);

    // The usual place of Yes, (152, 333), must now be empty; with the picture above, the button is
    // at (152, 283).
    tap(kExitYes);
    EXPECT_TRUE(messageNames().empty()) << "the buttons moved 50 units down";
    tap(kExitYes - eng::Vec2(0, 50));
    EXPECT_EQ(messageNames(), Strings{"exitGameNow"});
}

TEST_F(CrossPromotionTest, ATapOnThePictureAsksForTheMoreGamesPageAndTheQuestionStays) {
    openExitQuestion();
    // Centred on (240, 635), the picture covers x from 80 to 400 and y from 555 to 715. The first
    // tap, at (390, 705), is inside; the second, at y = 725, is 10 units above the edge.
    tap({240 + 150, 635 + 70});  // near a corner of the 320 × 160 picture
    tap({240, 635 + 90});        // just above it
    EXPECT_EQ(messageNames(), Strings{"moreGame"});
    EXPECT_EQ(messages()[0]["calling_method_params"]["IdMoreGame"], "store://promoted");
    EXPECT_NE(popup(), nullptr);
}

TEST_F(CrossPromotionTest, TheNextPopupTakesThePictureAwayFromTheLastOne) {
    openExitQuestion();
    // The reference keeps the old popup alive across the change of scene, so its picture pointer
    // can be compared with that of the new one.
    eng::RefPtr<PopupLayer> exit(popup());
    Navigator::shared().showUpdateScreen();
    advance(0.6);
    ASSERT_NE(popup(), nullptr);
    ASSERT_EQ(popup()->getKind(), ccPopupUpdate);
    EXPECT_EQ(popup()->getCrossPromotionImage()->getParent(), popup());
    // Both popups name the same node, and a node has one parent at a time, so showing it in the
    // new popup means taking it from the old.
    EXPECT_EQ(popup()->getCrossPromotionImage(), exit->getCrossPromotionImage()) << "one picture per run";

    // The update button has moved down too, to (240, 283). It sends the same message as a tap on
    // the picture, hence two equal names.
    tap(kUpdate - eng::Vec2(0, 50));
    tap({240, 635});
    EXPECT_EQ(messageNames(), (Strings{"moreGame", "moreGame"}));
}

// A classic game in progress: an empty board, a full tray and a running score, resumed from its
// saved game so that the score is known without playing.
constexpr int kRunningScore = 120;
constexpr eng::Vec2 kPauseButton{426, 754};
// Offsets from the container centre again: Resume is at (240, 465), New Game at (240, 368), and
// Home and the sound switch at (150, 270) and (330, 270).
constexpr eng::Vec2 kResume{240, 400 + 65};
constexpr eng::Vec2 kNewGame{240, 400 - 32};
constexpr eng::Vec2 kHome{240 - 90, 400 - 130};
constexpr eng::Vec2 kPauseSound{240 + 90, 400 - 130};
// The reset question has its own layout: its answers lie 62 units below the centre, where those of
// the exit question lie 67 below.
constexpr eng::Vec2 kResetNo{240 + 88, 400 - 62};
constexpr eng::Vec2 kResetYes{240 - 88, 400 - 62};

class PausePopupTest : public PopupTest {
  protected:
    // Everything is written before a game starts, because the classic button decides from these
    // settings whether to resume.
    void SetUp() override {
        PopupTest::SetUp();
        SavedGame game;
        game.cells.fill(SavedGame::kEmptyCell);
        game.slots = {0, 1, 5};
        game.score = kRunningScore;
        ASSERT_TRUE(eng::DictionaryFile::write(dataDir() / keys::kSaveFileClassic, encodeSavedGame(game)));
        setSetting(keys::kSavedClassic, 1);
        setSetting(keys::kTutorialDone, keys::kDoneValue);
        // Lower than the running score of 120, so giving up or leaving this game counts as beating
        // the high score.
        setSetting(keys::kHighScoreClassic, 100);
    }

    /// Starts the classic game from the menu and pauses it once the content has grown in.
    void startAndPause() {
        tap({240, 430});
        advance(0.6);
        game_ = layerAs<GameScene>();
        ASSERT_NE(game_, nullptr);
        // Proves that the saved game was taken up; a fresh game would show 0 and make the later
        // score checks meaningless.
        ASSERT_EQ(game_->getScoreGame(), kRunningScore);
        tap(kPauseButton);
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        ASSERT_EQ(popup()->getKind(), ccPopupPause);
        // Clearing comes last, so the click of the start button and anything sent on the way here
        // stay out of the tests' lists.
        clearMessages();
        clearSounds();
    }

    // Keeps the game alive after another scene has replaced it, so the tests can tell a fresh game
    // from this one by its address.
    eng::RefPtr<GameScene> game_;
};

TEST_F(PausePopupTest, ResumeShrinksThePopupAwayAndTheSameGameGoesOn) {
    startAndPause();
    tap(kResume);
    advance(0.1);
    EXPECT_EQ(popup(), nullptr);
    // The popup was a child of the game's own layer, so resuming swaps no scene.
    EXPECT_EQ(runningLayer(), game_.get());
    EXPECT_EQ(game_->getScoreGame(), kRunningScore);
    EXPECT_TRUE(sounds().empty()) << "only the sound switch clicks";

    tap(kPauseButton);
    EXPECT_NE(popup(), nullptr) << "the game can be paused again";
}

TEST_F(PausePopupTest, NewGameAsksFirstAndNoClosesEverythingLeavingTheGameAsItWas) {
    startAndPause();
    eng::Node* pauseContent = popup()->getContainer();
    tap(kNewGame);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup()->getContainer(), pauseContent) << "the question is built in place";
    // Checked straight after the tap, with no waiting: the question appears at full size, so its
    // buttons can be used at once.
    EXPECT_FLOAT_EQ(popup()->getContainer()->getScale(), 1.0f) << "without a second grow-in";

    tap(kResetNo);
    advance(0.1);
    EXPECT_EQ(popup(), nullptr) << "the pause menu does not come back";
    EXPECT_EQ(runningLayer(), game_.get());
    EXPECT_EQ(game_->getScoreGame(), kRunningScore);
    // The flag still marks a game to resume: asking the question alone must not give up the save.
    EXPECT_EQ(setting(keys::kSavedClassic), 1);
    EXPECT_TRUE(messageNames().empty());
}

TEST_F(PausePopupTest, ResetYesStoresTheBeatenHighScoreDropsTheGameAndStartsAFreshOneWithOneAdvertisement) {
    startAndPause();
    tap(kNewGame);
    tap(kResetYes);

    // Read before any time is advanced: 120 beats the stored 100 and is written by the tap itself,
    // not when the new scene arrives.
    EXPECT_EQ(setting(keys::kHighScoreClassic), kRunningScore);
    EXPECT_EQ(messageNames(), Strings{"showAdFullScreen"});
    EXPECT_FALSE(MenuScene::isEnableShowAdFull);
    advance(0.6);
    auto* fresh = layerAs<GameScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game_.get());
    EXPECT_EQ(fresh->getScoreGame(), 0);
    EXPECT_FALSE(fresh->getIsResumedGame()) << "the saved game was given up";
    // The same single entry as before the change of scene shows that the arrival of the new game
    // asks for nothing more.
    EXPECT_EQ(messageNames(), Strings{"showAdFullScreen"});

    // Going home from the fresh game would normally ask for an advertisement. It must not here,
    // because the reset has already used it and cleared isEnableShowAdFull.
    tap(kPauseButton);
    advance(0.6);
    tap(kHome);
    advance(0.6);
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    EXPECT_EQ(messageNames(), Strings{"showAdFullScreen"}) << "one advertisement for that game";
}

TEST_F(PausePopupTest, AResetThatBeatsNoHighScoreKeepsTheStoredOne) {
    // Overrides the 100 from the set-up, so the running 120 falls short and the stored value must
    // survive the reset.
    setSetting(keys::kHighScoreClassic, 500);
    startAndPause();
    tap(kNewGame);
    tap(kResetYes);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 500);
    EXPECT_EQ(setting(keys::kSavedClassic), 1) << "the fresh game saves itself at once";
}

TEST_F(PausePopupTest, HomeStoresTheBeatenHighScoreAndTheMenuAsksForTheAdvertisementOrTheRating) {
    struct Case {
        const char* name;
        // With 3 stored, the start made by startAndPause() brings the count to 4 and the rating is
        // due; with 0 it becomes 1 and the return asks for the advertisement instead.
        int playCount;  // before this game's start, which counts too
        Strings messages;
    };
    const Case cases[] = {
        {"advertisement", 0, {"showAdFullScreen"}},
        {"rating due", 3, {"requestRateGame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(keys::kPlayCount, c.playCount);
        setSetting(keys::kHighScoreClassic, 100);
        // The settings are stored first so that the relaunched menu works with them; the relaunch
        // also leaves the game that the previous case ended in.
        restart();
        startAndPause();

        tap(kHome);
        EXPECT_EQ(setting(keys::kHighScoreClassic), kRunningScore);
        // The game gives up its shared instance during the tap, before the fade to the menu has
        // finished.
        EXPECT_EQ(GameScene::peekInstance(), nullptr);
        // The first part covers the fade, the second the pause before a rating request; the
        // advertisement case waits just as long, so a stray second message would show.
        advance(0.6 + 0.85);
        ASSERT_NE(layerAs<MenuScene>(), nullptr);
        EXPECT_EQ(messageNames(), c.messages);
        EXPECT_FALSE(MenuScene::isBackFromGamePlay);
        EXPECT_FALSE(ManagerGame::IsPuzzleGame);

        // Works in the rating case too, since the request has already gone out and starts are no
        // longer refused.
        tap({240, 430});
        advance(0.6);
        ASSERT_NE(layerAs<GameScene>(), nullptr);
        EXPECT_TRUE(layerAs<GameScene>()->getIsResumedGame()) << "the game left through home resumes";
        EXPECT_EQ(layerAs<GameScene>()->getScoreGame(), kRunningScore);
    }
}

TEST_F(PausePopupTest, ItsLeaderboardButtonOpensTheLeaderboard) {
    startAndPause();
    // The middle of the bottom row, at (240, 270), between Home and the sound switch.
    tap({240, 400 - 130});
    EXPECT_EQ(messageNames(), Strings{"submitHighScoreLeaderboard"});
    EXPECT_NE(popup(), nullptr) << "the popup stays";
}

TEST_F(PausePopupTest, ItsSoundSwitchActsAtOnceAndTheMenuShowsTheSameState) {
    startAndPause();
    tap(kPauseSound);
    // The click belongs to the switch itself; the other pause buttons are silent.
    EXPECT_EQ(sounds(), Strings{"click_button.wav"});
    EXPECT_EQ(eng::AudioEngine::shared().getEffectsVolume(), 0.0f);
    auto* inPopup =
        dynamic_cast<MButton*>(popup()->getContainer()->getChildByTag(PopupLayer::kSoundSwitchTag));
    ASSERT_NE(inPopup, nullptr);

    tap(kHome);
    advance(0.6);
    // A different button in a newly built menu: it has to take its picture from the shared sound
    // state, as nothing is handed over from the popup.
    auto* inMenu = dynamic_cast<MButton*>(runningLayer()->getChildByTag(MenuScene::kSoundSwitchTag));
    ASSERT_NE(inMenu, nullptr);
    EXPECT_EQ(inMenu->getImage()->getSpriteFrame(),
              eng::SpriteFrameCache::shared().getSpriteFrameByName("button_sound_off.png"));
}

TEST_F(PausePopupTest, NothingOfTheGameBehindThePausePopupReacts) {
    startAndPause();
    // A drag from the tray up to the board, which would place a piece on the empty board if the
    // game still took touches.
    drag({90, 147}, {240, 465});
    tap(kPauseButton);
    keyBack();
    step();
    EXPECT_EQ(game_->getScoreGame(), kRunningScore);
    for (const auto& column : game_->getOccupancy())
        for (bool filled : column) EXPECT_FALSE(filled) << "no piece reached the board";
    // The pause button and the back key were both tried, and neither may put a second popup on top
    // of the first.
    EXPECT_EQ(popupCount(game_.get()), 1);
}

}  // namespace
}  // namespace tessellon
