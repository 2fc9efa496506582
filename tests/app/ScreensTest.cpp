// Renders the main screens to PNG files when TESSELLON_SCREENSHOT_DIR is set, for looking at
// them and for the README; checks only that each frame draws something.

#include <gtest/gtest.h>

#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

class ScreensTest : public tessellon_test::PlayFixture {};

TEST_F(ScreensTest, Menu) {
    advance(1.0);
    shoot("menu");
}

TEST_F(ScreensTest, ClassicGameInProgress) {
    prepareSavedGame(GameMode::Classic, savedGame({"", "", "", "..4.......", ".444..1...", "0000.11..2",
                                                   "3300.11.22", "35.5333.22", "3555033322", "1111.11111"},
                                                  {13, 0, 17}, 345));
    startMode(GameMode::Classic);
    advance(1.0);
    shoot("classic");
    touchDown({90, 147});
    advance(0.3);
    // The touch is not released until after the next shot, so the piece is pictured in mid-drag.
    touchMove({90, 190});
    touchMove({150, 260});
    advance(0.1);
    shoot("classic-drag");
    touchUp({150, 260});
    // Kept short to picture the board just after the drop; a longer wait would show it settled.
    advance(0.08);
    shoot("classic-clear");
}

TEST_F(ScreensTest, PausePopup) {
    startMode(GameMode::Classic);
    tap({426, 754});
    advance(1.0);
    shoot("pause");
    tap({240, 400 - 32});  // new game: the reset question
    advance(0.2);
    shoot("reset-question");
}

TEST_F(ScreensTest, ExitQuestion) {
    keyBack();
    advance(1.0);
    shoot("exit-question");
}

TEST_F(ScreensTest, GameOver) {
    setSetting("KEY_HEIGHT_SCORE_GAME_PUZZLE", 1250);
    // Bricks and gaps alternate along every row, so each gap is one column wide and none of the
    // three identical pieces fits. The game therefore ends on resuming, with a score of 980 below
    // the 1250 stored above.
    prepareSavedGame(GameMode::Classic,
                     savedGame(tessellon_test::BoardPicture(10, "0.2.4.1.3."), {18, 18, 18}, 980));
    startMode(GameMode::Classic);
    advance(0.5);
    shoot("no-more-move");
    // The first shot comes half a second after the start; this further wait gives the game-over
    // popup time to appear.
    advance(3.0);
    shoot("game-over");
}

TEST_F(ScreensTest, Survival) {
    startMode(GameMode::Survival);
    advance(0.5);
    auto* s = layerAs<SurvivalScene>();
    ASSERT_NE(s, nullptr);
    for (int move = 0; move < 5; ++move) {
        // Over the five moves the slots run 1, 2, 3, 1, 2, the columns 1, 3, 5, 7, 9 and the rows
        // 1 to 5, which spreads the pieces diagonally.
        dropPiece(1 + move % 3, 1 + 2 * move, 1 + move);
        advance(0.4);
    }
    advance(1.0);
    shoot("survival");
}

TEST_F(ScreensTest, Tutorial) {
    // Cleared before the tap, because the tap is what starts the game.
    setSetting("IS_FIRT_PLAY_GAME_NEW_WOO8", 0);
    tap({240, 430});
    advance(1.5);
    shoot("tutorial");
}

}  // namespace
}  // namespace tessellon
