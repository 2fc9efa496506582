// The main menu as a player meets it: its buttons, the start guards, the back key, the sound
// switch, and what a return from a game asks of the platform side.

#include "ui/MenuScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ManagerGame.h"
#include "engine/audio/Audio.h"
#include "engine/render/SpriteFrameCache.h"
#include "scenes/PlayModes.h"
#include "services/GameKeys.h"
#include "services/MessageBridge.h"
#include "support/GameFixture.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using Strings = std::vector<std::string>;

// Looks among the direct children of the layer and compares positions exactly; the result is null
// when no button sits there, so callers assert on it or know the button exists.
MButton* buttonAt(eng::Node* layer, eng::Vec2 position) {
    for (const auto& child : layer->getChildren())
        if (auto* button = dynamic_cast<MButton*>(child.get()); button && button->getPosition() == position)
            return button;
    return nullptr;
}

// Compares the frame objects themselves, which works because the cache hands out one shared frame
// for a name.
bool shows(const MButton* button, const char* frame) {
    return button->getImage()->getSpriteFrame() ==
           eng::SpriteFrameCache::shared().getSpriteFrameByName(frame);
}

// Counting is needed because getChildByTag() yields a single child and would hide a second popup
// stacked on the first.
int popupCount(const eng::Node* layer) {
    int count = 0;
    for (const auto& child : layer->getChildren()) count += child->getTag() == PopupLayer::kTag ? 1 : 0;
    return count;
}

class MenuSceneTest : public tessellon_test::GameFixture {
  protected:
    // Null as soon as a start button has begun the fade, so tests that go on looking at the old
    // menu keep their own reference.
    MenuScene* menu() const { return layerAs<MenuScene>(); }

    /// The menu as the popups' home button builds it, after the 0.5 s fade.
    void returnFromGame() {
        // The flag is raised before the scene is built so that the new menu finds it; MenuScene
        // lowers it again itself.
        MenuScene::isBackFromGamePlay = true;
        eng::Director::shared().replaceSceneWithFade(MenuScene::scene(), 0.5);
        advance(0.6);
    }
};

struct MenuButtonCase {
    const char* name;
    const char* frame;
    eng::Vec2 position;
    int priority;
    float normalScale;
    Strings sounds;
    Strings messages;
};

TEST_F(MenuSceneTest, SixButtonsSitWhereTheLayoutPutsThemAndEachTapDoesItsOwnThing) {
    // The two start buttons share priority -100 and scale 0.86, the small ones -101 and 0.67. The
    // small buttons stand in a row at y = 165, 92 units apart: 102, 194, 286, 378.
    const MenuButtonCase cases[] = {
        {"classic", "button_puzzle_game.png", {240, 430}, -100, 0.86f, {"click_button.wav"}, {}},
        {"survival", "button_survival.png", {240, 310}, -100, 0.86f, {"click_button.wav"}, {}},
        {"leaderboard",
         "button_high_score.png",
         {286, 165},
         -101,
         0.67f,
         {"click_button.wav"},
         {"submitHighScoreLeaderboard"}},
        {"rate", "button_like.png", {194, 165}, -101, 0.67f, {"click_button.wav"}, {"rateGame"}},
        {"exit", "button_exit.png", {102, 165}, -101, 0.67f, {"click_button.wav"}, {}},
        {"sound", "button_sound_on.png", {378, 165}, -101, 0.67f, {"click_button.wav"}, {}},
    };
    for (const MenuButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched menu, because a tap may have left for a game or opened the
        // exit question, which swallows further touches.
        restart();
        MButton* button = buttonAt(menu(), c.position);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPriority(), c.priority);
        EXPECT_FLOAT_EQ(button->getImage()->getScaleX(), c.normalScale);
        EXPECT_TRUE(shows(button, c.frame));
        clearSounds();
        clearMessages();

        tap(c.position);

        // Whole lists are compared, so an extra click or message fails the case just as a missing
        // one does.
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(messageNames(), c.messages);
    }
}

TEST_F(MenuSceneTest, StartButtonsRecordTheChosenModeCountTheStartAndLeaveTheMenu) {
    for (GameMode mode : kGameModes) {
        SCOPED_TRACE(modeKeys(mode).name);
        restart();
        // The count carries over from one mode to the next, so the test measures the difference
        // and not a fixed number.
        const int countBefore = setting(keys::kPlayCount);
        // The reference keeps the menu alive after it has left the stage, so its state can still
        // be read.
        const eng::RefPtr<MenuScene> started(menu());

        tap(playMode(mode).menuButton.position);

        EXPECT_TRUE(started->getIsStartingGame());
        // Checks the other mode too: choosing one must leave the other unchosen.
        for (GameMode other : kGameModes)
            EXPECT_EQ(GameSession::current().flags(other).isChosen, other == mode) << modeKeys(other).name;
        EXPECT_EQ(ManagerGame::IsPuzzleGame, mode == GameMode::Classic);
        EXPECT_EQ(ManagerGame::IsSurvivalGame, mode == GameMode::Survival);
        EXPECT_EQ(setting(keys::kPlayCount), countBefore + 1);
        EXPECT_EQ(menu(), nullptr) << "the fade has begun";
        advance(0.6);
        EXPECT_FALSE(started->isRunning()) << "the menu has left the stage";
    }
}

TEST_F(MenuSceneTest, ADoubleTapOrATapOnTheOtherStartButtonStartsOnlyOnce) {
    // All in one frame, before the fade can shut the input off: only the menu's own guard holds.
    for (int i = 0; i < 2; ++i) {
        // Raw touch events are sent with no step() between them, so no frame runs and the
        // transition gets no chance to help.
        touchDown({240, 430});
        touchUp({240, 430});
    }
    touchDown({240, 310});
    touchUp({240, 310});

    // One click for three taps: a refused tap is silent as well as without effect.
    EXPECT_EQ(sounds(), Strings{"click_button.wav"});
    EXPECT_TRUE(ManagerGame::IsPuzzleGame);
    EXPECT_FALSE(ManagerGame::IsSurvivalGame);
    EXPECT_EQ(setting(keys::kPlayCount), 1);
}

TEST_F(MenuSceneTest, FirstLaunchAsksForNeitherAnAdvertisementNorTheRating) {
    // Four starts are enough to make the rating due on a return from a game, so the silence below
    // comes from this being a launch and not from a low count.
    setSetting(keys::kPlayCount, 4);
    restart();
    advance(2.0);
    EXPECT_TRUE(messageNames().empty());
    EXPECT_TRUE(MenuScene::isEnableShowAdFull);
    EXPECT_FALSE(MenuScene::isBackFromGamePlay);
}

TEST_F(MenuSceneTest, AReturnFromAGameAsksForOneAdvertisementUnlessOneWasShownInPlay) {
    clearMessages();
    returnFromGame();
    EXPECT_EQ(messageNames(), Strings{"showAdFullScreen"});

    clearMessages();
    // Cleared by hand to stand for a game that has already asked for its advertisement. The extra
    // second after the return leaves time for a delayed request to show up.
    MenuScene::isEnableShowAdFull = false;  // the game showed one at its end
    returnFromGame();
    advance(1.0);
    EXPECT_TRUE(messageNames().empty());
}

TEST_F(MenuSceneTest, WhenTheRatingIsDueTheReturnAsksForItAfterAPauseDuringWhichStartsAreRefused) {
    setSetting(keys::kPlayCount, 4);
    clearMessages();
    returnFromGame();
    ASSERT_TRUE(menu()->getIsPendingRateRequest());
    clearSounds();

    // Both start buttons are tried while the request is pending; a start now would take the player
    // away before the question appears.
    tap({240, 430});
    tap({240, 310});

    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(menu()->getIsStartingGame());
    EXPECT_TRUE(messageNames().empty()) << "no advertisement instead of the rating";

    // By now the pause has run out, the request has gone to the platform and the guard is lifted,
    // so the tap further down starts a game.
    advance(0.85);
    EXPECT_EQ(messageNames(), Strings{"requestRateGame"});
    const eng::RefPtr<MenuScene> waited(menu());
    EXPECT_FALSE(waited->getIsPendingRateRequest());
    tap({240, 430});
    EXPECT_TRUE(waited->getIsStartingGame());
}

TEST_F(MenuSceneTest, TheRatingAnswerIsActedOnWhileTheMenuIsUpAndDroppedOnceItHasGone) {
    setSetting(keys::kPlayCount, 4);
    returnFromGame();
    advance(0.9);
    MessageBridge::shared().receiveFromPlatform(
        R"({"calling_method_name":"callBackRequestGame","calling_method_params":{"callbackRate":"rate"}})");
    step();
    EXPECT_EQ(setting(keys::kRateDone), keys::kDoneValue);

    // The stored answer is wiped so that the second half does not inherit it from the first.
    setSetting(keys::kRateDone, 0);
    returnFromGame();
    advance(0.9);
    tap({240, 430});  // the menu leaves the stage with the fade
    // The fade takes 0.5 s, so the menu has gone from the stage before the late answer arrives.
    advance(0.6);
    MessageBridge::shared().receiveFromPlatform(
        R"({"calling_method_name":"callBackRequestGame","calling_method_params":{"callbackRate":"remind"}})");
    step();
    EXPECT_EQ(setting(keys::kPlayCount), 4);
}

TEST_F(MenuSceneTest, TheBackKeyOpensOneExitQuestionHoweverOftenItIsPressed) {
    keyOther();
    step();
    EXPECT_EQ(popupCount(menu()), 0) << "only the back key asks";
    keyBack();
    step();
    // The key is pressed again while the question is still growing in, and a third time after it
    // has settled, since a guard could fail at either moment.
    keyBack();
    advance(0.6);
    keyBack();
    step();

    EXPECT_EQ(popupCount(menu()), 1);
    auto* popup = dynamic_cast<PopupLayer*>(menu()->getChildByTag(PopupLayer::kTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), ccPopupExit);
    EXPECT_EQ(popup->getLocalZOrder(), PopupLayer::kZOrder);
}

TEST_F(MenuSceneTest, TheExitButtonOpensTheExitQuestion) {
    tap({102, 165});
    advance(0.6);
    auto* popup = dynamic_cast<PopupLayer*>(menu()->getChildByTag(PopupLayer::kTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), ccPopupExit);
    // The same spot again: the exit button still lies there, under the question.
    tap({102, 165});
    EXPECT_EQ(popupCount(menu()), 1) << "the question takes every touch";
}

TEST_F(MenuSceneTest, TheSoundSwitchTurnsBothVolumesOffAndOnAndItsStateOutlivesTheMenu) {
    const eng::Vec2 soundSwitch{378, 165};
    auto& audio = eng::AudioEngine::shared();
    ASSERT_TRUE(shows(buttonAt(menu(), soundSwitch), "button_sound_on.png"));

    // The switch is looked up by position again after each tap, so the checks do not depend on
    // whether the button was altered or replaced.
    tap(soundSwitch);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(shows(buttonAt(menu(), soundSwitch), "button_sound_off.png"));
    EXPECT_EQ(menu()->getChildByTag(MenuScene::kSoundSwitchTag), buttonAt(menu(), soundSwitch));

    // A new menu has to draw its switch from the current sound state and not start with the "on"
    // picture.
    returnFromGame();
    EXPECT_TRUE(shows(buttonAt(menu(), soundSwitch), "button_sound_off.png"));
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);

    clearSounds();
    tap(soundSwitch);
    // The recorded volume shows the order inside the tap: first the click, at 0, then the change
    // to 1.
    ASSERT_EQ(audio_->played().size(), 1u);
    EXPECT_EQ(audio_->played()[0].volume, 0.0f) << "the click sounds at the volume before the change";
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_TRUE(shows(buttonAt(menu(), soundSwitch), "button_sound_on.png"));
}

TEST_F(MenuSceneTest, TheMenuResetsTheModeFlagsItFinds) {
    // Both flags are raised together, a state no start button produces, to show that each one is
    // cleared.
    ManagerGame::IsPuzzleGame = true;
    ManagerGame::IsSurvivalGame = true;
    returnFromGame();
    EXPECT_FALSE(ManagerGame::IsPuzzleGame);
    EXPECT_FALSE(ManagerGame::IsSurvivalGame);
}

}  // namespace
}  // namespace tessellon
