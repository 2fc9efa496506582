// The game-over popup of a classic game: the scores it shows, the view button and the peek at
// the final board, a new game and the way home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ManagerGame.h"
#include "engine/core/Label.h"
#include "engine/plist/DictionaryFile.h"
#include "scenes/GameScene.h"
#include "scenes/SavedGame.h"
#include "services/GameKeys.h"
#include "support/GameFixture.h"
#include "ui/MenuScene.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using Strings = std::vector<std::string>;

// This is the spot where GrowsInOverThreeQuartersOfASecondUnderTheViewButton expects the button,
// and the peek test presses it there.
constexpr eng::Vec2 kViewButton{397, 758};
// Written as the container centre (240, 400) plus the button's offset, which gives (240, 352) here
// and (150, 249) for kHome. The sums match the screen once the content has grown to scale 1, so
// taps must wait for that.
constexpr eng::Vec2 kNewGame{240, 400 - 48};
constexpr eng::Vec2 kHome{240 - 90, 400 - 151};
// "No More Move" for 2 s, the popup 0.05 s later, its grow-in 0.75 s.
constexpr double kUntilPopupIsUp = 0.6 + 2.0 + 0.1 + 0.8;

/// A resumed classic game on a checkerboard: no piece of two bricks or more fits anywhere, so
/// the game is over as soon as it starts.
SavedGame lostGame(int score) {
    // Two cells that share an edge differ by one in c + r, so one of them is filled: (0, 0) holds
    // a brick and (0, 1) is empty. A single brick would still fit on an empty cell, so the three
    // slots must name larger pieces or the game would go on.
    SavedGame game;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            game.cells[SavedGame::cellKey(c, r)] = (c + r) % 2 == 0 ? 1 : SavedGame::kEmptyCell;
    game.slots = {1, 5, 18};
    game.score = score;
    return game;
}

class GameOverPopupTest : public tessellon_test::GameFixture {
  protected:
    // Save file, saved flag, tutorial flag and high score must all be in place before the tap on
    // the classic start button, because that tap resumes the game from them. The function returns
    // void because the ASSERT macros require it.
    void loseClassicGame(int score, int storedHighScore) {
        ASSERT_TRUE(
            eng::DictionaryFile::write(dataDir() / keys::kSaveFileClassic, encodeSavedGame(lostGame(score))));
        setSetting(keys::kSavedClassic, 1);
        setSetting(keys::kTutorialDone, keys::kDoneValue);
        setSetting(keys::kHighScoreClassic, storedHighScore);
        tap({240, 430});
        // The wait adds up to 3.5 s: 0.6 for the menu to give way to the game, then the message,
        // the delay and the grow-in, each rounded up.
        advance(kUntilPopupIsUp);
        ASSERT_NE(layerAs<GameScene>(), nullptr);
        ASSERT_NE(popup(), nullptr);
        ASSERT_EQ(popup()->getKind(), ccPopupGameOver);
        // Whatever was asked of the platform at game over, the advertisement included, is dropped
        // here, so the tests see the messages their own taps cause.
        clearMessages();
    }

    // Looked up afresh on each call, so it turns null once the popup has gone or another layer
    // runs.
    PopupLayer* popup() const {
        eng::Node* layer = runningLayer();
        return layer ? dynamic_cast<PopupLayer*>(layer->getChildByTag(PopupLayer::kTag)) : nullptr;
    }

    /// The label of the container with that text at that point, if any.
    const eng::Label* labelAt(const std::string& text, eng::Vec2 at) const {
        // Text alone is not enough: in the case with both scores 0 two labels read "0", and their
        // heights, 95 and 50, tell them apart.
        for (const auto& child : popup()->getContainer()->getChildren())
            if (auto* l = dynamic_cast<const eng::Label*>(child.get());
                l && l->getString() == text && l->getPosition() == at)
                return l;
        return nullptr;
    }

    // A peek hides the content and also moves it to (-2000, -2000), so its buttons are neither
    // seen nor within reach of a finger. The view button shrinks to 0.95 while held. A popup must
    // be up, as the pointer is used unchecked.
    bool peeking() const {
        const PopupLayer* p = popup();
        return !p->getContainer()->isVisible() && !p->getDimLayer()->isVisible() &&
               p->getContainer()->getPosition() == eng::Vec2(-2000, -2000) &&
               p->getViewButton()->getScale() == 0.95f;
    }

    // This is more than the negation of peeking(): a popup restored by halves, say visible but
    // still off screen, satisfies neither of them.
    bool shown() const {
        const PopupLayer* p = popup();
        return p->getContainer()->isVisible() && p->getDimLayer()->isVisible() &&
               p->getContainer()->getPosition() == eng::Vec2(240, 400) &&
               p->getViewButton()->getScale() == 1.0f;
    }
};

TEST_F(GameOverPopupTest, ShowsTheCaptionsRightAlignedAgainstTheScoresOfTheGame) {
    struct Case {
        int score, storedHighScore;
        const char* shownScore;
        const char* shownHighScore;
    };
    const Case cases[] = {
        {0, 0, "0", "0"},
        {40, 300, "40", "300"},
        {1234567, 50, "1234567", "1234567"},  // beaten: stored at game over, before the popup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownScore);
        // A fresh launch brings the menu back, since the previous case ended inside a lost game
        // and loseClassicGame() starts from the menu's classic button.
        restart();
        loseClassicGame(c.score, c.storedHighScore);

        // An anchor of 1 puts a caption's right edge at its x and an anchor of 0 puts a number's
        // left edge there, so both meet near x = 38 however many digits the score has.
        const struct {
            const char* text;
            eng::Vec2 at;
            float anchorX;
        } expected[] = {
            {"High-Score : ", {38, 95}, 1},
            {"Your-Score : ", {37.7f, 50}, 1},
            {c.shownHighScore, {38, 95}, 0},
            {c.shownScore, {38, 50}, 0},
        };
        for (const auto& e : expected) {
            const eng::Label* l = labelAt(e.text, e.at);
            ASSERT_NE(l, nullptr) << e.text;
            EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(e.anchorX, 0.5f)) << e.text;
        }
    }
}

TEST_F(GameOverPopupTest, GrowsInOverThreeQuartersOfASecondUnderTheViewButton) {
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    // The setup is repeated here because loseClassicGame() returns after the grow-in, and this
    // test has to catch the popup at its first frame.
    ASSERT_TRUE(
        eng::DictionaryFile::write(dataDir() / keys::kSaveFileClassic, encodeSavedGame(lostGame(10))));
    setSetting(keys::kSavedClassic, 1);
    setSetting(keys::kTutorialDone, keys::kDoneValue);
    tap({240, 430});
    // Stepping frame by frame stops as soon as the popup exists, while its scale is still 0.01.
    // The limit of 240 frames makes a popup that never comes fail at the next assertion instead of
    // looping for ever.
    for (int frame = 0; frame < 240 && !popup(); ++frame) step();
    ASSERT_NE(popup(), nullptr);
    EXPECT_FLOAT_EQ(popup()->getContainer()->getScale(), 0.01f);
    // 0.6 s falls inside the 0.75 s of the grow-in; the further 0.2 s makes 0.8 s and passes its
    // end, so the scale has settled.
    advance(0.6);
    EXPECT_NE(popup()->getContainer()->getScale(), 1.0f) << "still bouncing";
    advance(0.2);
    EXPECT_FLOAT_EQ(popup()->getContainer()->getScale(), 1.0f);

    const eng::Node* view = popup()->getViewButton();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition(), kViewButton);
    EXPECT_EQ(view->getGlobalZOrder(), 100.0f);
    EXPECT_EQ(popup()->getLocalZOrder(), PopupLayer::kZOrder);
}

TEST_F(GameOverPopupTest, TheNoViewFlagLeavesTheViewButtonOutAndTheTouchesStillStopAtThePopup) {
    // The popup is made by hand on the menu layer with no game behind it, so the test sets the
    // mode flag that a start button would have set.
    ManagerGame::IsSurvivalGame = true;
    auto bombed = PopupLayer::createPopup(ccPopupGameOver, true);
    EXPECT_EQ(bombed->getViewButton(), nullptr);
    EXPECT_NE(bombed->getDimLayer(), nullptr);
    runningLayer()->addChild(bombed);
    clearSounds();

    tap(kViewButton);
    // This is the place of the menu's survival button, which would click if the touch got through;
    // that is why the sounds are cleared just before.
    tap({240, 310});
    EXPECT_TRUE(bombed->getContainer()->isVisible());
    EXPECT_TRUE(sounds().empty()) << "the menu behind did not react";
}

TEST_F(GameOverPopupTest, HoldingTheViewButtonShowsTheBoardUntilThatSameFingerLifts) {
    loseClassicGame(70, 0);
    // The last argument is the finger. Finger 0 starts the peek, and fingers 1 and 2 below must
    // not be able to end it.
    touchDown(kViewButton, 0);
    step();
    EXPECT_TRUE(peeking());

    tap(kNewGame, 1);  // where the new-game button was: out of reach while peeking
    touchCancel({10, 10}, 2);
    // Long enough for a scene change to finish, so a new game started by finger 1 would have
    // replaced the popup by now.
    advance(0.6);
    EXPECT_TRUE(peeking()) << "another finger does not end the peek";
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(messageNames().empty());

    touchUp({100, 100}, 0);  // outside the button: the peek ends all the same
    EXPECT_TRUE(shown());

    // A new finger number shows that the next peek is not bound to the finger that began the first
    // one.
    touchDown(kViewButton, 3);
    touchCancel(kViewButton, 3);
    EXPECT_TRUE(shown()) << "a cancelled touch ends the peek too";
}

TEST_F(GameOverPopupTest, NewGameStartsAFreshClassicGameWithoutAnAdvertisement) {
    loseClassicGame(70, 0);
    // Holding the lost scene keeps its memory in use, so the new scene cannot get the same address
    // and the comparison of pointers below proves that there are two games.
    const eng::RefPtr<GameScene> lost(layerAs<GameScene>());
    tap(kNewGame);
    advance(0.6);
    auto* fresh = layerAs<GameScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, lost.get());
    EXPECT_EQ(fresh->getScoreGame(), 0);
    EXPECT_FALSE(fresh->getIsResumedGame());
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(messageNames().empty());
    // The 70 points beat the stored 0 and were written at game over; the new game must leave them
    // alone.
    EXPECT_EQ(setting(keys::kHighScoreClassic), 70);
}

TEST_F(GameOverPopupTest, ItsLeaderboardButtonOpensTheLeaderboard) {
    loseClassicGame(70, 0);
    // The middle of the bottom row, at (240, 249), 90 units to the right of the home button.
    tap({240, 400 - 151});
    EXPECT_EQ(messageNames(), Strings{"submitHighScoreLeaderboard"});
    EXPECT_NE(popup(), nullptr) << "the popup stays";
}

TEST_F(GameOverPopupTest, GoingHomeAfterTheGameOverAdvertisementAsksForNoOther) {
    loseClassicGame(70, 0);
    tap(kHome);
    // Two seconds outlast the fade and the pause before a rating request, so a late message would
    // be caught as well.
    advance(2.0);
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    EXPECT_TRUE(messageNames().empty());
}

}  // namespace
}  // namespace tessellon
