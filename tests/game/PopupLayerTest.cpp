// The popups as a player meets them: the exit question and the update notice of the menu, the
// pause popup of a classic game with its reset question and its way home.

#include "ui/PopupLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ManagerGame.h"
#include "engine/core/Director.h"
#include "services/GameKeys.h"
#include "support/GameFixture.h"
#include "ui/MButton.h"
#include "ui/MenuScene.h"

namespace tessellon {
namespace {

using Strings = std::vector<std::string>;

// Screen positions of the popup buttons once the content has grown in (container at (240, 400)).
constexpr eng::Vec2 kExitYes{240 - 88, 400 - 67};
// Mirrors kExitYes about the popup's middle: x is 328 here against 152 there, both at y 333.
constexpr eng::Vec2 kExitNo{240 + 88, 400 - 67};
constexpr eng::Vec2 kUpdate{240, 400 - 67};
// A point inside the 480 x 800 overlay but far from the content around (240, 400), so a tap here
// meets only the dimmed background.
constexpr eng::Vec2 kDimCorner{30, 770};

// Gives null for a missing layer, for a layer without the tagged child and for a tagged child of
// another type, so a test can compare the result with null in each case.
PopupLayer* popupOf(const eng::Node* layer) {
    return layer ? dynamic_cast<PopupLayer*>(layer->getChildByTag(PopupLayer::kTag)) : nullptr;
}

class PopupTest : public tessellon_test::GameFixture {
  protected:
    PopupLayer* popup() const { return popupOf(runningLayer()); }

    // Waits 0.6 s because the button positions above hold only at full scale, which the content
    // has reached by 0.55 s. Sounds and messages are cleared so that a test sees only what it
    // causes itself. A failed ASSERT in here leaves this helper only, not the test that called it.
    void openExitQuestion() {
        keyBack();
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        clearSounds();
        clearMessages();
    }
};

TEST_F(PopupTest, EveryPopupIsAScreenSizedOverlayWhoseContentGrowsInWithABounce) {
    keyBack();
    PopupLayer* exit = popup();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(exit->getContentSize(), eng::Size(480, 800));
    EXPECT_EQ(exit->getContainer()->getPosition(), eng::Vec2(240, 400));
    EXPECT_FLOAT_EQ(exit->getContainer()->getScale(), 0.01f);
    EXPECT_EQ(exit->getCrossPromotionImage(), nullptr) << "nothing downloaded without a base URL";

    // The first 0.15 s lands in the overshoot; the next 0.4 s makes 0.55 s in total, when the
    // scale has settled at 1.
    advance(0.15);
    EXPECT_GT(exit->getContainer()->getScale(), 1.05f) << "the elastic easing overshoots";
    advance(0.4);
    EXPECT_FLOAT_EQ(exit->getContainer()->getScale(), 1.0f);
}

TEST_F(PopupTest, NothingBehindAPopupSeesATouch) {
    openExitQuestion();
    MenuScene* menu = layerAs<MenuScene>();
    const eng::Vec2 behind[] = {kDimCorner, {240, 430}, {240, 310}, {102, 165}, {378, 165}, {286, 165}};
    for (eng::Vec2 p : behind) tap(p);

    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(messageNames().empty());
    EXPECT_FALSE(menu->getIsStartingGame());
    EXPECT_EQ(eng::AudioEngine::shared().getEffectsVolume(), 1.0f);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, ExitYesAsksThePlatformToCloseTheAppAndTheQuestionStays) {
    openExitQuestion();
    tap(kExitYes);
    advance(0.5);
    EXPECT_EQ(messageNames(), Strings{"exitGameNow"});
    EXPECT_TRUE(sounds().empty());
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, ExitNoShrinksTheQuestionAwayAndTheMenuWorksAgain) {
    openExitQuestion();
    tap(kExitNo);
    ASSERT_NE(popup(), nullptr) << "the close takes 0.08 s";
    // The shrinking is already under way when the tap returns, so the scale is read before the 0.1
    // s below outlasts the close.
    EXPECT_LT(popup()->getContainer()->getScale(), 1.0f);
    advance(0.1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(messageNames().empty());

    keyBack();
    EXPECT_NE(popup(), nullptr) << "the back key opens it again";
}

class UpdateScreenTest : public PopupTest {
  protected:
    // The flag is set before the screen is shown, so that a test can tell whether showing it
    // changed the flag. The 0.6 s lets the notice grow to full size before its button is tapped.
    void SetUp() override {
        PopupTest::SetUp();
        ManagerGame::IsPuzzleGame = true;  // the update screen changes no flag
        Navigator::shared().showUpdateScreen();
        advance(0.6);
        clearMessages();
    }
};

TEST_F(UpdateScreenTest, HoldsOnlyTheUpdateNoticeWhichNothingCloses) {
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    ASSERT_EQ(runningLayer()->getChildren().size(), 1u);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getKind(), ccPopupUpdate);
    EXPECT_TRUE(ManagerGame::IsPuzzleGame);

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
    // Two taps must give two messages: the first one neither closes the notice nor disables its
    // button.
    tap(kUpdate);
    advance(0.5);
    EXPECT_EQ(messageNames(), (Strings{"moreGame", "moreGame"}));
    EXPECT_EQ(messages()[0]["calling_method_params"]["IdMoreGame"], "") << "no link was fetched";
    EXPECT_NE(popup(), nullptr);
}

}  // namespace
}  // namespace tessellon
