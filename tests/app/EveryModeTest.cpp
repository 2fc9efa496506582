// Every mode of the table of modes, walked the way a player meets it: its menu button starts it,
// a move is saved, a new process resumes the game, and a board where no piece fits ends it (or,
// for a mode without an end, is cleared and the game goes on).

#include <gtest/gtest.h>

#include "board/GameSession.h"
#include "scenes/PlayModes.h"
#include "support/PlayFixture.h"
#include "ui/MenuScene.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using tessellon_test::BoardPicture;

class EveryModeTest : public tessellon_test::PlayFixture, public ::testing::WithParamInterface<GameMode> {
  protected:
    const PlayMode& row() const { return playMode(GetParam()); }
};

TEST_P(EveryModeTest, MenuPlaySaveResumeAndNoPieceFits) {
    const GameMode mode = GetParam();
    // The menu's button of the mode starts it.
    advance(0.5);
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    tap(row().menuButton.position);
    advance(1.5);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene(), row().peekInstance());
    EXPECT_EQ(GameSession::current().playedModes(), std::vector<GameMode>{mode});
    EXPECT_TRUE(GameSession::current().flags(mode).isGamePlaying);
    EXPECT_STREQ(scene()->getPlayName(), row().name);
    EXPECT_EQ(setting(row().savedFlagKey), 1);

    // A move scores and is saved.
    dropPiece(1, 2, 5);
    advance(0.5);
    const std::string board = occupancyPicture();
    EXPECT_NE(board.find('#'), std::string::npos);
    EXPECT_GT(scene()->getScoreGame(), 0);
    EXPECT_EQ(readSavedGame(mode).score, scene()->getScoreGame());

    // A new process resumes it.
    const int score = scene()->getScoreGame();
    restart();
    startMode(mode);
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(scene()->getIsResumedGame());
    EXPECT_EQ(occupancyPicture(), board);
    EXPECT_EQ(scene()->getScoreGame(), score);

    // No piece fits: the game ends with its popup, or the board is cleared and play goes on.
    prepareSavedGame(mode, savedGame(BoardPicture(10, "0.0.0.0.0."), {18, 18, 18}, 40));
    restart();
    startMode(mode);
    ASSERT_NE(scene(), nullptr);
    advance(3.0);
    if (scene()->getIsGameOver()) {
        EXPECT_TRUE(GameSession::current().flags(mode).isGameOver);
        EXPECT_EQ(setting(row().savedFlagKey), 0);
        auto* popup = dynamic_cast<PopupLayer*>(scene()->getChildByTag(PopupLayer::kTag));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getKind(), ccPopupGameOver);
    } else {
        EXPECT_EQ(occupancyPicture().find('#'), std::string::npos) << "the board is cleared";
        EXPECT_EQ(setting(row().savedFlagKey), 1);
        EXPECT_EQ(scene()->getChildByTag(PopupLayer::kTag), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(TableOfModes, EveryModeTest, ::testing::ValuesIn(kGameModes),
                         [](const ::testing::TestParamInfo<GameMode>& param) {
                             return std::string(modeKeys(param.param).name);
                         });

}  // namespace
}  // namespace tessellon
