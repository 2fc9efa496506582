// The classic game as a player meets it: set-up, the drag and drop, clearing and scoring, the
// tray, the end of the game and the saved game.

#include <gtest/gtest.h>

#include <fstream>

#include "board/ItemShapeGame.h"
#include "board/ManagerGame.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "scenes/GameScene.h"
#include "services/DownloadLinkImageGame.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"
#include "ui/MenuScene.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using tessellon_test::BoardPicture;
using Strings = std::vector<std::string>;

// A picture lists the rows from the top, so its first string is row 9 and its tenth is row 0. A
// digit is the colour index of a brick and a dot is a free cell. Missing strings and short ones
// leave the rest free, which makes this the empty board.
const BoardPicture kEmpty = {};

class ClassicGameTest : public tessellon_test::PlayFixture {
  protected:
    // Looks the scene up anew at each call, so after a restart or a second start it refers to the
    // new game and not to a destroyed one.
    GameScene* game() const { return layerAs<GameScene>(); }
    // Starts from a known position by writing a save file first and then starting the mode, which
    // reads it. A slot of -1 is saved as empty and is dealt afresh on loading.
    void resume(const BoardPicture& board, std::array<int, 3> slots, int score = 0) {
        prepareSavedGame(GameMode::Classic, savedGame(board, slots, score));
        startMode(GameMode::Classic);
    }

    /// The board, score and tray of the running game.
    struct Shown {
        std::string board;
        int score;
        std::array<int, 3> tray;
    };
    // Copies everything by value, so the result outlives the scene it was read from. It needs a
    // running game with all three slots filled, since it follows each pointer. Slots count from 1
    // and the array from 0.
    Shown shown() const {
        Shown s{occupancyPicture(), game()->getScoreGame(), {}};
        for (int n = 1; n <= 3; ++n) s.tray[n - 1] = game()->getTraySlot(n)->getTypeItemGame();
        return s;
    }
    /// A new process starts the classic mode: the same game comes back.
    void expectResumedAfterRestart(const Shown& before) {
        // The old scene does not survive this, so `before` has to be taken earlier; the comparison
        // then rests on what was saved alone.
        restart();
        startMode(GameMode::Classic);
        EXPECT_TRUE(game()->getIsResumedGame());
        const Shown after = shown();
        EXPECT_EQ(after.board, before.board);
        EXPECT_EQ(after.score, before.score);
        EXPECT_EQ(after.tray, before.tray);
    }
};

TEST_F(ClassicGameTest, FirstStartDealsAndSavesBeforeAnyTouch) {
    startMode(GameMode::Classic);
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(GameScene::isGamePlaying);
    EXPECT_FALSE(game()->getIsResumedGame());
    // No piece has been moved yet, so the flag and the file must come from the set-up itself.
    EXPECT_EQ(setting(keys::kSavedClassic), 1);
    const SavedGame saved = readSavedGame(GameMode::Classic);
    for (int v : saved.cells) EXPECT_EQ(v, SavedGame::kEmptyCell);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(game()->getTraySlot(n), nullptr);
        EXPECT_EQ(saved.slots[n - 1], game()->getTraySlot(n)->getTypeItemGame());
        EXPECT_EQ(saved.colours[n - 1], game()->getTraySlot(n)->getIndexTypeItemBrick());
    }
    EXPECT_EQ(saved.score, 0);
    EXPECT_EQ(game()->getScoreLabel()->getString(), "0");
}

TEST_F(ClassicGameTest, ResumedGameRestoresBoardTrayAndScore) {
    setSetting(keys::kHighScoreClassic, 1250);
    // The 3 opens the first string and so sits at column 0, row 9; the 5 ends the tenth string and
    // sits at column 9, row 0.
    resume({"3.........", "", "", "", "", "", "", "", "", "0........5"}, {17, -1, 4}, 77);
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(game()->getIsResumedGame());
    EXPECT_EQ(game()->getScoreGame(), 77);
    EXPECT_EQ(game()->getHighScoreLabel()->getString(), "1250");
    const auto& bricks = game()->getBrickGrid();
    ASSERT_NE(bricks[0][9], nullptr);
    EXPECT_EQ(bricks[0][9]->getIndexItemBrick(), 3);
    EXPECT_EQ(bricks[9][0]->getIndexItemBrick(), 5);
    EXPECT_EQ(game()->getTraySlot(1)->getTypeItemGame(), 17);
    EXPECT_EQ(game()->getTraySlot(1)->getIndexTypeItemBrick(), 0);
    ASSERT_NE(game()->getTraySlot(2), nullptr);  // the empty slot was dealt afresh
    EXPECT_EQ(game()->getTraySlot(3)->getTypeItemGame(), 4);
    // Written back at once: the same board, tray and score.
    const SavedGame saved = readSavedGame(GameMode::Classic);
    // The file stores a brick as its colour index plus one: colour 3 is saved as 4 and colour 5 as
    // 6.
    EXPECT_EQ(saved.cells[SavedGame::cellKey(0, 9)], 4);
    EXPECT_EQ(saved.cells[SavedGame::cellKey(9, 0)], 6);
    EXPECT_EQ(saved.slots[0], 17);
    EXPECT_EQ(saved.score, 77);
}

TEST_F(ClassicGameTest, FileWithValuesNeverWrittenIsRejectedWhole) {
    struct Case {
        const char* name;
        int cell, slot, colour;
    };
    // Each case puts just one value past its range and keeps the others valid. Colours 0 to 5 are
    // stored as cells 1 to 6, so 7 is the first bad cell; shapes end at 18 and tray colours at 5.
    for (const Case& c :
         {Case{"cell above 6", 7, 0, 0}, Case{"slot above 18", 1, 19, 0}, Case{"colour above 5", 1, 0, 6}}) {
        SCOPED_TRACE(c.name);
        // The score of 500 shows whether anything was taken over: a load that dropped only the bad
        // value would still show it, while a whole rejection starts at 0.
        SavedGame g = savedGame(kEmpty, {c.slot, 1, 2}, 500, {c.colour, 0, 0});
        g.cells[0] = c.cell;
        prepareSavedGame(GameMode::Classic, g);
        startMode(GameMode::Classic);
        EXPECT_FALSE(game()->getIsResumedGame());
        EXPECT_EQ(game()->getScoreGame(), 0);
        EXPECT_FALSE(game()->getOccupancy()[0][0]);
        EXPECT_EQ(readSavedGame(GameMode::Classic).score, 0);  // a good new game replaced it
    }
}

TEST_F(ClassicGameTest, ARejectedFileIsKeptBeforeTheNewGameOverwritesIt) {
    struct Case {
        GameMode mode;
        const char* file;
        const char* flag;
        std::string bytes;
    };
    // This file is well-formed and fails only on its values, as shape 19 is out of range. The
    // first case below breaks off in the middle of the XML, so both ways of being rejected are
    // covered.
    const std::string implausible =
        eng::plist::serialize(eng::PlistValue(encodeSavedGame(savedGame(kEmpty, {19, 1, 2}, 500))));
    const Case cases[] = {
        {GameMode::Classic, "game_data_new.plist", keys::kSavedClassic, "<plist><dict><key>KEY_SAVE"},
        {GameMode::Classic, "game_data_new.plist", keys::kSavedClassic, implausible},
        {GameMode::Survival, "game_data_survival.plist", keys::kSavedSurvival, "\x89garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the mode starts and reads it.
        std::ofstream(dataDir() / c.file, std::ios::binary) << c.bytes;
        setSetting(c.flag, 1);
        startMode(c.mode);
        EXPECT_EQ(readSavedGame(c.mode).score, 0) << "a good new game replaced it";
        // The bytes must match exactly, even where they were never readable as a game, so the copy
        // has to be made of the raw file and not of anything parsed from it.
        const auto kept = eng::FileUtils::readFile(dataDir() / (std::string(c.file) + ".rejected"), 1 << 20);
        EXPECT_EQ(kept, c.bytes);
    }
}

TEST_F(ClassicGameTest, TouchesInTrayGapsAreRefused) {
    resume(kEmpty, {0, 0, 0});
    // The first two points lie between neighbouring slots, the other two below and above the
    // middle one.
    for (eng::Vec2 p : {eng::Vec2{165, 147}, eng::Vec2{315, 147}, eng::Vec2{240, 60}, eng::Vec2{240, 230}}) {
        touchDown(p);
        EXPECT_FALSE(game()->isTouchActive()) << p.x << "," << p.y;
        touchUp(p);
    }
    // This is the right edge of slot 1: x 160 is accepted while x 165, five units further on, was
    // refused above.
    touchDown({160, 147});  // the rectangle's own edge counts
    EXPECT_TRUE(game()->isTouchActive());
    touchUp({160, 147});
}

TEST_F(ClassicGameTest, SecondFingerIsRefused) {
    startMode(GameMode::Classic);
    touchDown({90, 147}, 0);
    step();
    ItemShapeGame* held = game()->getCurrentPiece();
    // The second finger lands on slot 3, so accepting it would swap the held piece; its later move
    // must not disturb that piece either.
    touchDown({390, 147}, 1);
    EXPECT_EQ(game()->getCurrentPiece(), held);
    touchMove({390, 300}, 1);
    step();
    EXPECT_EQ(game()->getCurrentPiece(), held);
}

// The limit lies between the two distances tried, both measured from where the finger went down at
// y 147: 170 - 147 = 23 and 190 - 147 = 43.
TEST_F(ClassicGameTest, SmallMovesLeaveTheLiftRunningLargeOnesEndIt) {
    resume(kEmpty, {0, 0, 0});
    touchDown({240, 147});
    touchMove({240, 170});  // 23 units: the lift goes on
    EXPECT_TRUE(game()->isLiftInProgress());
    touchMove({240, 190});  // 43 units: under the finger at once
    EXPECT_FALSE(game()->isLiftInProgress());
    // The piece keeps its lifted distance from the finger: its place is the lift target plus the
    // whole way moved since the touch began, not just the last step from 170 to 190.
    const eng::Vec2 expected = game()->getLiftTarget() + eng::Vec2{0, 43};
    EXPECT_EQ(game()->getCurrentPiece()->getPosition(), expected);
    EXPECT_FLOAT_EQ(game()->getCurrentPiece()->getScale(), 1.0f);
}

TEST_F(ClassicGameTest, SingleBrickTouchedAndReleasedLandsOnRowOne) {
    resume(kEmpty, {0, 0, 0});
    clearSounds();
    touchDown({240, 147});
    EXPECT_EQ(game()->getLiftTarget().y, 296.125f);
    // Without a move the piece rests at the lift target, so waiting for the lift to end makes the
    // release drop it from there, onto column 5, row 1.
    advance(0.5);  // the lift ends
    touchUp({240, 147});
    step();
    EXPECT_TRUE(game()->getOccupancy()[5][1]);
    EXPECT_EQ(sounds(), (Strings{"click_brick.wav", "block_show.wav"}));
    EXPECT_EQ(game()->getScoreGame(), 1);
    // The score itself counts at once, but its label follows a little later, hence the wait before
    // the text is read.
    advance(0.3);
    EXPECT_EQ(game()->getScoreLabel()->getString(), "1");
}

TEST_F(ClassicGameTest, DropThatDoesNotFitFliesBackAndChangesNothing) {
    resume({"..........", "..........", "..........", "..........", "....0....."}, {17, 0, 0});
    const std::string before = occupancyPicture();
    clearSounds();
    // Shape 17 is a 2 x 2 square that reaches right and up from the cell given, so here it would
    // cover columns 4-5 and rows 5-6.
    dropPiece(1, 4, 5);  // the square would cover the occupied (4, 5)
    EXPECT_EQ(occupancyPicture(), before);
    EXPECT_EQ(sounds(), (Strings{"click_brick.wav", "block_return.wav"}));
    advance(1.0);
    ItemShapeGame* back = game()->getTraySlot(1);
    // A piece is positioned by its own origin, so the centre offset is taken off to have its
    // middle on the slot. In the tray it is shown at half size.
    EXPECT_EQ(back->getPosition(), ItemShapeGame::slotCentre(1) - back->getCentreOffset());
    EXPECT_FLOAT_EQ(back->getScale(), 0.5f);
    EXPECT_EQ(readSavedGame(GameMode::Classic).slots[0], 17);
}

TEST_F(ClassicGameTest, GhostFollowsOnlyWhereThePieceFitsAndIsParkedAtRelease) {
    resume(kEmpty, {17, 0, 0});
    touchDown({90, 147});
    step();
    ItemShapeGame* ghost = game()->getCurrentGhost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->isVisible());
    // Moving the finger by the distance from the lift target to cell (3, 3) would put the piece
    // exactly there. The extra (7, -5) leaves it slightly off, which shows that the ghost snaps to
    // the cell instead of copying the piece's position.
    const eng::Vec2 q = eng::Vec2{90, 147} + (cellPos(3, 3) - game()->getLiftTarget()) + eng::Vec2{7, -5};
    // A first move of 73 units is well past the distance that ends the lift, so the piece already
    // follows the finger when it goes to q.
    touchMove({90, 220});
    touchMove(q);
    EXPECT_TRUE(ghost->isVisible());
    EXPECT_EQ(ghost->getPosition(), cellPos(3, 3));
    EXPECT_EQ(ghost->getIndexTypeItemBrick(), game()->getCurrentPiece()->getIndexTypeItemBrick());
    touchUp(q);
    EXPECT_FALSE(ghost->isVisible());
    EXPECT_EQ(ghost->getPosition(), (eng::Vec2{-1000, -1000}));
}

// The column and row name the cell the shape is dropped by, which need not be its lowest: the bar
// of three (shape 2) dropped at row 1 covers rows 0-2 and the bar of four (shape 3) rows 0-3,
// while the square at row 0 covers rows 0-1.
struct ScoreCase {
    const char* name;
    BoardPicture board;
    int shape, column, row;
    int points;
    const char* sound;
};

// Without a line a move earns one point per brick. With lines, the cases give 30 for the first and
// 35 for each further one: 30, 65, 100, 135. The bricks placed add nothing then, as the square
// clearing two rows and the single brick clearing a row and a column both earn 65.
TEST_F(ClassicGameTest, PointsAndSoundByLinesCleared) {
    const std::vector<ScoreCase> cases = {
        {"no line, four bricks", {}, 17, 0, 0, 4, "block_show.wav"},
        {"one row", {"", "", "", "", "", "", "", "", "", ".111111111"}, 0, 0, 0, 30, "eat_one_line.wav"},
        {"two rows",
         {"", "", "", "", "", "", "", "", "..22222222", "..22222222"},
         17,
         0,
         0,
         65,
         "eat_lines.wav"},
        {"three rows",
         {"", "", "", "", "", "", "", ".333333333", ".333333333", ".333333333"},
         2,
         0,
         1,
         100,
         "eat_lines.wav"},
        {"four rows",
         {"", "", "", "", "", "", ".444444444", ".444444444", ".444444444", ".444444444"},
         3,
         0,
         1,
         135,
         "eat_lines.wav"},
        {"crossing row and column",
         {".5........", ".5........", ".5........", ".5........", ".5........", ".5........", ".5........",
          ".5........", ".5........", "0.00000000"},
         0,
         1,
         0,
         65,
         "eat_lines.wav"},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resumes at score 0, so the score after the drop is what that one move earned.
        resume(c.board, {c.shape, 0, 0});
        clearSounds();
        dropPiece(1, c.column, c.row);
        EXPECT_EQ(game()->getScoreGame(), c.points);
        EXPECT_EQ(game()->getAddScoreLabel()->getString(), std::string("+").append(std::to_string(c.points)));
        ASSERT_FALSE(sounds().empty());
        // Picking the piece up makes a sound of its own first, so only the last one tells how the
        // drop was scored.
        EXPECT_EQ(sounds().back(), c.sound);
        // The grids are cleared at once, while the bricks still shrink on screen.
        for (int col = 0; col < 10; ++col)
            for (int row = 0; row < 10; ++row)
                EXPECT_EQ(game()->getOccupancy()[col][row], game()->getBrickGrid()[col][row] != nullptr);
    }
}

TEST_F(ClassicGameTest, ClearingRipplesOutwardFromThePlacedBricks) {
    resume(
        {"1.........", "1.........", "1.........", "", "", "", "", "1.........", "1.........", "1........."},
        {3, 0, 0});
    const auto& grid = game()->getBrickGrid();
    // The drop empties these grid cells at once, so the bricks are fetched beforehand, and the
    // RefPtrs keep them alive for the checks that follow.
    eng::RefPtr<ItemBrick> row2(grid[0][2]), row7(grid[0][7]), row0(grid[0][0]), row9(grid[0][9]);
    dropPiece(1, 0, 4);  // the bar of four covers rows 3-6 and completes column 0
    // The index is the distance to the nearest placed brick: row 2 is 1 from row 3, row 7 is 1
    // from row 6, and rows 0 and 9 are each 3 from the bar's ends.
    EXPECT_EQ(row2->getIndexDie(), 1);
    EXPECT_EQ(row7->getIndexDie(), 1);
    EXPECT_EQ(row0->getIndexDie(), 3);
    EXPECT_EQ(row9->getIndexDie(), 3);
    const float start = row0->getScale();
    advance(0.03);  // rows 0 and 9 wait 0.06 s before they grow
    EXPECT_FLOAT_EQ(row0->getScale(), start);
    EXPECT_GT(row2->getScale(), start);
    // This brings the time since the drop to 0.08 s, past the 0.06 s that the outer bricks wait.
    advance(0.05);
    EXPECT_GT(row0->getScale(), start);
}

TEST_F(ClassicGameTest, NoBannerWithoutAStoredHighScore) {
    startMode(GameMode::Classic);
    for (int move = 0; move < 3; ++move) {
        // The tray shifts left after each move, so slot 1 holds a piece every time. Columns 2, 5
        // and 8 keep the three drops apart.
        dropPiece(1, 2 + 3 * move, 5);
        EXPECT_EQ(game()->getNewHighScoreLabel(), nullptr);
        advance(0.5);
    }
    EXPECT_GT(game()->getScoreGame(), 0);
    // With nothing stored to beat, the high score in memory stays at 0 even though the score has
    // grown.
    EXPECT_EQ(game()->getInMemoryHighScore(), 0);
}

TEST_F(ClassicGameTest, BannerShowsOnceWhenTheStoredHighScoreIsPassed) {
    // A stored score of 1 is passed by the first or second move: a single brick only equals it,
    // and any larger piece exceeds it. The test therefore counts the banners over all the moves
    // instead of expecting one at a fixed move.
    setSetting(keys::kHighScoreClassic, 1);
    startMode(GameMode::Classic);
    int banners = 0;
    for (int move = 0; move < 3; ++move) {
        dropPiece(1, 2 + 3 * move, 5);
        if (game()->getNewHighScoreLabel()) ++banners;
        if (game()->getScoreGame() > 1) {
            EXPECT_EQ(game()->getInMemoryHighScore(), game()->getScoreGame());
        }
        advance(2.1);  // the banner lives 2 s
        EXPECT_EQ(game()->getNewHighScoreLabel(), nullptr);
    }
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 1);  // written only at the end of the game
}

TEST_F(ClassicGameTest, NoBannerInAResumedGame) {
    setSetting(keys::kHighScoreClassic, 100);
    // Clearing the row takes the score from 95 to 125, past the stored 100, so a new game would
    // show the banner at this move. The high score in memory still follows.
    resume({"", "", "", "", "", "", "", "", "", ".111111111"}, {0, 0, 0}, 95);
    dropPiece(1, 0, 0);
    EXPECT_EQ(game()->getScoreGame(), 125);
    EXPECT_EQ(game()->getInMemoryHighScore(), 125);
    EXPECT_EQ(game()->getNewHighScoreLabel(), nullptr);
}

// The used slot holds shape 0, a single brick, in each case, so the shapes 5 and 1 are the ones
// left and must keep their order whichever slot was emptied.
struct ShiftCase {
    int usedSlot;
    std::array<int, 3> before;    // shapes in slots 1-3
    std::array<int, 2> keptLeft;  // shapes expected in slots 1 and 2 afterwards
};

TEST_F(ClassicGameTest, TrayShiftsLeftAndRefillsTheRightSlot) {
    for (const ShiftCase& c : {ShiftCase{1, {0, 5, 1}, {5, 1}}, ShiftCase{2, {5, 0, 1}, {5, 1}},
                               ShiftCase{3, {5, 1, 0}, {5, 1}}}) {
        SCOPED_TRACE(c.usedSlot);
        resume(kEmpty, c.before);
        dropPiece(c.usedSlot, 4, 4);
        EXPECT_EQ(game()->getTraySlot(1)->getTypeItemGame(), c.keptLeft[0]);
        EXPECT_EQ(game()->getTraySlot(2)->getTypeItemGame(), c.keptLeft[1]);
        ItemShapeGame* fresh = game()->getTraySlot(3);
        ASSERT_NE(fresh, nullptr);
        // The new piece carries the number of the slot it fills; after the 0.3 s it must also have
        // come to rest there.
        EXPECT_EQ(fresh->getIndexItemShapeGame(), 3);
        advance(0.3);
        EXPECT_EQ(fresh->getPosition(), ItemShapeGame::slotCentre(3) - fresh->getCentreOffset());
        // Saved after the refill: the file holds the new tray.
        EXPECT_EQ(readSavedGame(GameMode::Classic).slots[2], fresh->getTypeItemGame());
    }
}

TEST_F(ClassicGameTest, PiecesThatFitNowhereAreDimmed) {
    // Only single cells are free: a single brick fits, the 3 x 3 square does not.
    BoardPicture board(10, "0.0.0.0.0.");
    // All rows are alike, so the free cells form strips one column wide at columns 1, 3, 5, 7 and
    // 9, too narrow for shape 18.
    resume(board, {0, 18, 18});
    EXPECT_EQ(game()->getTraySlot(1)->getBricks()[0]->getOpacity(), 255);
    EXPECT_EQ(game()->getTraySlot(2)->getBricks()[0]->getOpacity(), 140);
    EXPECT_FALSE(GameScene::isGameOver);  // one piece still fits
}

TEST_F(ClassicGameTest, GameOverTimelineAndHighScore) {
    setSetting(keys::kHighScoreClassic, 10);
    BoardPicture board(10, "0.0.0.0.0.");
    // Shape 18 fits nowhere on this board, so all three slots are stuck and the game is over as
    // soon as it is loaded. The 40 points beat the stored 10.
    resume(board, {18, 18, 18}, 40);
    // Resumed without a move: the end runs once although the tray is tested twice.
    EXPECT_TRUE(GameScene::isGameOver);
    // The flag is cleared at once, not when the popup appears, so a finished game is not offered
    // for resuming even if the app closes during the closing text.
    EXPECT_EQ(setting(keys::kSavedClassic), 0);
    ASSERT_NE(game()->getNoMoreMoveLabel(), nullptr);
    EXPECT_EQ(game()->getNoMoreMoveLabel()->getString(), "No More Move");
    clearMessages();
    clearSounds();
    advance(1.3);  // 1.9 s after the set-up
    EXPECT_TRUE(messageNames().empty());
    advance(0.12);  // the text has gone at 2 s: the advertisement is asked for
    EXPECT_EQ(messageNames(), (Strings{"showAdFullScreen"}));
    EXPECT_EQ(game()->getChildByTag(PopupLayer::kTag), nullptr);
    // The popup and its sound come only after the advertisement request, by about 2.1 s; the check
    // just before shows that there was no popup yet.
    advance(0.1);
    EXPECT_EQ(sounds(), (Strings{"gameover.wav"}));
    auto* popup = dynamic_cast<PopupLayer*>(game()->getChildByTag(PopupLayer::kTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), ccPopupGameOver);
    EXPECT_NE(popup->getViewButton(), nullptr);
    // The new high score has been written to the settings by the time the popup is up.
    EXPECT_EQ(setting(keys::kHighScoreClassic), 40);
    EXPECT_EQ(game()->getChildByTag(PlayScene::kPauseButtonTag)->getPosition(), (eng::Vec2{-1000, -1000}));
    // Touches and the pause button are ignored now; the popup is the only one.
    keyBack();
    EXPECT_EQ(messageNames(), (Strings{"showAdFullScreen"}));
}

TEST_F(ClassicGameTest, EqualScoreDoesNotRewriteTheHighScore) {
    setSetting(keys::kHighScoreClassic, 40);
    resume(BoardPicture(10, "0.0.0.0.0."), {18, 18, 18}, 40);
    // Runs past the whole closing sequence, in which the high score would be settled.
    advance(2.5);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 40);
}

TEST_F(ClassicGameTest, PauseOpensOnePopupAndTheBackKeyNoSound) {
    startMode(GameMode::Classic);
    clearSounds();
    tap({426, 754});
    // The second tap meets the popup opened by the first, so it neither opens another nor clicks
    // again.
    tap({426, 754});
    int popups = 0;
    for (const auto& child : game()->getChildren()) popups += child->getTag() == PopupLayer::kTag;
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(sounds(), (Strings{"click_button.wav"}));
}

TEST_F(ClassicGameTest, BackKeyOpensThePausePopupWithoutSound) {
    startMode(GameMode::Classic);
    clearSounds();
    keyOther();  // only the back key pauses
    step();
    EXPECT_EQ(game()->getChildByTag(PopupLayer::kTag), nullptr);
    keyBack();
    keyBack();
    EXPECT_NE(game()->getChildByTag(PopupLayer::kTag), nullptr);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ClassicGameTest, EveryMoveIsSavedAndARestartResumesIt) {
    startMode(GameMode::Classic);
    for (int move = 0; move < 3; ++move) {
        // Uses slots 1, 2 and 3 in turn, so the saved tray has been shifted and refilled from each
        // position.
        const int slot = 1 + move % 3;
        dropPiece(slot, 2 + 3 * move, 5);
        advance(0.5);
    }
    // The argument is evaluated before the call, so the state is captured while the old game still
    // runs.
    expectResumedAfterRestart(shown());
}

TEST_F(ClassicGameTest, TheUpdateSwitchReplacesARunningGameWhoseSaveStaysResumable) {
    startMode(GameMode::Classic);
    dropPiece(1, 4, 4);
    advance(0.5);
    const Shown before = shown();

    eng::HttpResponse on;
    on.ok = true;
    on.status = 200;
    on.body = {'t', 'r', 'u', 'e'};
    // Hands the reply straight to the handler, so no network is needed. A successful answer whose
    // body reads "true" is what switches the update screen on.
    DownloadLinkImageGame::getInstance()->onFileTxtUpdateGame(on);
    step(2);
    auto* menu = layerAs<MenuScene>();
    ASSERT_NE(menu, nullptr) << "the update screen";
    auto* notice = dynamic_cast<PopupLayer*>(menu->getChildByTag(PopupLayer::kTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getKind(), ccPopupUpdate);
    // Leaving the game this way is not an end of the game: the flag stays set, and the restart
    // finds the move made above.
    EXPECT_EQ(setting(keys::kSavedClassic), 1);
    expectResumedAfterRestart(before);
}

TEST_F(ClassicGameTest, InstanceReadsAsNoneOnceItsLayerIsGone) {
    startMode(GameMode::Classic);
    EXPECT_EQ(GameScene::peekInstance(), game());
    Navigator::shared().goHome();
    // Gives the change of scene time to finish. The pointer must then read as null and not refer
    // to the destroyed layer.
    advance(0.6);
    EXPECT_EQ(GameScene::peekInstance(), nullptr);
}

}  // namespace
}  // namespace tessellon
