// The survival game as a player meets it: a bomb every fifth move, the countdown and its alert,
// the rescue by a cleared line, the two endings, the short list of shapes while a bomb is close
// to exploding, and the survival saved game next to the classic one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BomberBlock.h"
#include "board/ItemShapeGame.h"
#include "board/ManagerGame.h"
#include "engine/random/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using tessellon_test::BoardPicture;
using Strings = std::vector<std::string>;

// The length of one step in seconds, by which the frame counts below are turned into times. Tests
// that pass times to stepUntil depend on it matching the fixture's step.
constexpr double kFrame = 1.0 / 60.0;
const BoardPicture kEmpty = {};
const std::set<int> kShortList = {0, 1, 2, 5, 6, 9, 10};

// Column and row run from 0 to 9, with row 0 at the bottom. The countdown is the number of moves
// left, 1 to 9 in a file that loads.
struct Bomb {
    int column, row, countdown;
};

// A bomb is stored as 100 plus its countdown, so {4, 4, 7} writes 107 into the cell of column 4,
// row 4, replacing what the picture put there. The game is taken by value, so the caller's copy
// keeps its cells.
SavedGame withBombs(SavedGame g, std::initializer_list<Bomb> bombs) {
    for (const Bomb& b : bombs) g.cells[SavedGame::cellKey(b.column, b.row)] = 100 + b.countdown;
    return g;
}

// A survival scene whose tray the test may fill, so that long runs of moves stay exact. Every
// rule it plays by is the survival scene's own.
class SurvivalProbe : public SurvivalScene {
  public:
    // Repeats the steps of a scene's start with the probe as the layer. The constructor is
    // private, so a probe is made here and nowhere else, and the RefPtr holds it until the scene
    // has it as a child.
    static eng::RefPtr<eng::Scene> createScene() {
        eng::RefPtr<SurvivalProbe> layer(new SurvivalProbe);
        auto scene = eng::Scene::create();
        layer->initScene();
        scene->addChild(layer);
        return scene;
    }

    /// A new piece of the shape in the slot, in place of the one there.
    void putInSlot(int slot, int shape) {
        // The old piece is taken off the scene before the new one is dealt; otherwise it would
        // stay a child of the layer, still drawn under its successor.
        emptySlot(slot);
        dealPiece(slot, shape, 0);
    }

    /// Refills an emptied right slot as after a drop; returns the new piece's shape.
    int refill(bool urgent) {
        // Slots are numbered 1 to 3 but stored from index 0, so slot 3 is traySlots_[2] below. It
        // has to be empty before the refill, which takes the place of the one that follows a drop.
        // The flag chooses between the short list and the full range of shapes.
        emptySlot(3);
        initRandomItemShapeTouchEnd(urgent);
        return traySlots_[2]->getTypeItemGame();
    }

  private:
    SurvivalProbe() = default;
    // Accepts slots 1 to 3, and a slot that is already empty. The entry is nulled after the piece
    // leaves the scene, so the tray keeps no pointer to a removed piece.
    void emptySlot(int slot) {
        if (ItemShapeGame* old = traySlots_[slot - 1]) old->removeFromParent();
        traySlots_[slot - 1] = nullptr;
    }
};

class SurvivalGameTest : public tessellon_test::PlayFixture {
  protected:
    // The probe is a SurvivalScene, so this works in both kinds of test. It gives null when
    // another layer is running, which the last test uses to tell that the menu is showing.
    SurvivalScene* game() const { return layerAs<SurvivalScene>(); }
    SurvivalProbe* probe() const { return layerAs<SurvivalProbe>(); }

    // Enters through the fixture's normal start, so the running layer is the real scene and not a
    // probe; tests that need putInSlot prepare the game themselves and call startProbe.
    void resume(const SavedGame& g) {
        prepareSavedGame(GameMode::Survival, g);
        startMode(GameMode::Survival);
    }

    // Starts the mode and asks for a new game from its pause popup, as the player would.
    void resetFromPause(GameMode mode) {
        startMode(mode);
        auto pause = PopupLayer::createPopup(ccPopupPause, false);
        runningLayer()->addChild(pause);
        // Confirms the reset on the popup directly, without tapping through its buttons. The wait
        // after it gives the change of scene time to finish, so callers find the new game running.
        pause->confirmResetGame();
        advance(0.6);
    }

    // Starts the probe scene as the menu would start a survival game.
    void startProbe() {
        // The mode flags and the scene instance are static and outlive a scene, so they are set by
        // hand here, before the probe is created. The two steps afterwards let the director make
        // the swap; probe() is asked for only then.
        ManagerGame::IsPuzzleGame = false;
        ManagerGame::IsSurvivalGame = true;
        SurvivalScene::clearInstance();
        eng::Director::shared().replaceScene(SurvivalProbe::createScene());
        step(2);
        ASSERT_NE(probe(), nullptr);
    }

    // One move of the probe: a single brick dropped on the cell, then the tray settles.
    void singleAt(int column, int row) {
        // Replaces whatever the last refill put in slot 1, so the random draws have no influence
        // on which cells a test can fill. The wait lets the tray shift and refill before the next
        // call, which overwrites slot 1 again.
        probe()->putInSlot(1, kShapeSingle);
        dropPiece(1, column, row);
        advance(0.3);
    }

    // Reads the grid and not the pool, so idle bombs and bombs already cleared from the board are
    // left out. The order is by column, then by row upwards. The cast relies on getIsBomber, and
    // the pointers do not own the bombs.
    std::vector<BomberBlock*> bombsOnBoard() const {
        std::vector<BomberBlock*> bombs;
        const BrickGrid& grid = scene()->getBrickGrid();
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
                if (grid[c][r] && grid[c][r]->getIsBomber())
                    bombs.push_back(static_cast<BomberBlock*>(grid[c][r]));
        return bombs;
    }

    // Compares exact countdowns: bombsShowing(9) right after a move counts the bombs that move has
    // just placed, since older ones have taken at least one step.
    int bombsShowing(int countdown) const {
        int n = 0;
        for (BomberBlock* b : bombsOnBoard()) n += b->getIndexValueBomber() == countdown;
        return n;
    }

    // Counts by the pool's own flag, independently of the grid, so a bomb that left the board
    // without being given back would show as a difference from bombsOnBoard.
    int activeInPool() const {
        int n = 0;
        for (const auto& b : game()->getBombPool()) n += b->getIsActive();
        return n;
    }

    // Which of the bombs change their picture while 0.6 s pass.
    std::vector<bool> pulsing(const std::vector<BomberBlock*>& bombs) {
        // The first pictures are noted before any step, and a change once seen is kept, because an
        // alert may be back at its first picture when the 36 frames end. All bombs are watched
        // over the same frames, and entry i of the result belongs to bombs[i].
        std::vector<eng::SpriteFrame*> first;
        for (BomberBlock* b : bombs) first.push_back(b->getSpriteFrame());
        std::vector<bool> changed(bombs.size(), false);
        for (int f = 0; f < 36; ++f) {
            step();
            for (std::size_t i = 0; i < bombs.size(); ++i)
                changed[i] = changed[i] || bombs[i]->getSpriteFrame() != first[i];
        }
        return changed;
    }

    int count(const Strings& names, const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // A cast of null gives null, so this is also the check that no popup is open yet.
    PopupLayer* popup() const { return dynamic_cast<PopupLayer*>(game()->getChildByTag(PopupLayer::kTag)); }

    // Time is counted in frames since the drop of the last move (dropPiece ends one frame
    // after it).
    double sinceDrop() const { return framesSinceDrop_ * kFrame; }
    // Only steps made through here are counted. A test that uses the timeline must not call
    // advance or step between its last drop and expectEnd, or the times would run late.
    void stepFrame() {
        step();
        ++framesSinceDrop_;
    }
    // Stops on the first frame at or after the time: 0.24 s is 14.4 frames, so it ends on frame
    // 15, at 0.25 s. The small tolerance keeps a rounding error from adding a frame when the time
    // falls exactly on one. A time already past steps nothing.
    void stepUntil(double seconds) {
        while (sinceDrop() < seconds - 1e-9) stepFrame();
    }
    // Steps until the advertisement is asked for, at most until `limit`.
    void stepUntilAdvertisement(double limit) {
        while (messageNames().empty() && sinceDrop() < limit) stepFrame();
    }
    // Starts at 1 for the frame that dropPiece has already run. It is not reset by a drop, so it
    // holds for a test whose drops all come before its first stepFrame.
    int framesSinceDrop_ = 1;

    /// The end of a game, in seconds since the last drop: the end text shows between
    /// `textAfter` and `textBy`; the advertisement is asked for between `adAfter` and `adBy`,
    /// as the text goes; 0.02 s later the game-over sound follows `soundsBefore` and the
    /// game-over popup opens, with the view button that lets the player peek at the board or
    /// without it.
    struct EndTimeline {
        double textAfter, textBy;
        std::string text;
        double adAfter, adBy;
        Strings soundsBefore;
        bool viewButton;
    };
    // The messages must be empty on entry, since stepUntilAdvertisement stops at the first one of
    // any kind. If none comes, the loop ends at adBy and the comparison after it reports the
    // failure. The bounds are windows of a few frames, so the order of events is fixed but not the
    // exact frame.
    void expectEnd(const EndTimeline& end) {
        stepUntil(end.textAfter);
        EXPECT_EQ(game()->getNoMoreMoveLabel(), nullptr);
        stepUntil(end.textBy);
        ASSERT_NE(game()->getNoMoreMoveLabel(), nullptr);
        EXPECT_EQ(game()->getNoMoreMoveLabel()->getString(), end.text);

        stepUntil(end.adAfter);
        EXPECT_TRUE(messageNames().empty());
        stepUntilAdvertisement(end.adBy);
        EXPECT_EQ(messageNames(), (Strings{"showAdFullScreen"}));
        EXPECT_EQ(popup(), nullptr);
        // One frame is about 0.017 s, short of the 0.02 s delay, so two are needed. They bypass
        // the frame counter, which does no harm as nothing is timed after this.
        step(2);  // 0.02 s later
        Strings expectedSounds = end.soundsBefore;
        expectedSounds.push_back("gameover.wav");
        EXPECT_EQ(sounds(), expectedSounds);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->getKind(), ccPopupGameOver);
        EXPECT_EQ(popup()->getViewButton() != nullptr, end.viewButton);
    }
};

TEST_F(SurvivalGameTest, SetUpBuildsAPoolOfTenIdleBombsAndSavesTheNewGame) {
    startMode(GameMode::Survival);
    ASSERT_NE(game(), nullptr);
    ASSERT_EQ(game()->getBombPool().size(), 10u);
    for (const auto& bomb : game()->getBombPool()) {
        EXPECT_EQ(bomb->getParent(), game());
        EXPECT_EQ(bomb->getLocalZOrder(), 10);
        EXPECT_FALSE(bomb->isVisible());
        EXPECT_FALSE(bomb->getIsActive());
        EXPECT_EQ(bomb->getPosition(), (eng::Vec2{-1000, -1000}));
    }
    EXPECT_EQ(game()->getMoveCounter(), 0);
    EXPECT_EQ(setting(keys::kSavedSurvival), 1);
    EXPECT_EQ(setting(keys::kSavedClassic), 0);
    // The new game is on disk before any move is made, which is why its flag is already 1.
    for (int v : readSavedGame(GameMode::Survival).cells) EXPECT_EQ(v, SavedGame::kEmptyCell);
}

TEST_F(SurvivalGameTest, ANewBombComesOnEveryFifthMove) {
    // Rows 0 to 5 lack only their first cell. Moves 1 to 5 clear rows 1 to 5, so the bomb of
    // move 5 takes a brick of row 0; move 6 clears row 0, bomb and all, so that the game lasts.
    BoardPicture board(10, "");
    // Pictures start at the top, so indices 4 to 9 are rows 5 to 0.
    for (int i = 4; i <= 9; ++i) board[i] = ".111111111";
    prepareSavedGame(GameMode::Survival, savedGame(board, {0, 0, 0}));
    startProbe();
    std::vector<eng::RefPtr<ItemBrick>> rowZero;
    // Held by reference so that the brick the bomb replaces stays alive after it leaves the scene
    // and can still be asked for its parent.
    for (int c = 1; c < 10; ++c) rowZero.emplace_back(scene()->getBrickGrid()[c][0]);
    const std::vector<std::pair<int, int>> cells = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                                    {0, 0}, {2, 3}, {5, 6}, {8, 1}, {1, 8},
                                                    {4, 4}, {7, 7}, {3, 9}, {6, 2}, {9, 5}};
    BomberBlock* fifth = nullptr;
    for (int move = 1; move <= 15; ++move) {
        SCOPED_TRACE(move);
        singleAt(cells[move - 1].first, cells[move - 1].second);
        // A bomb is placed after the older ones have stepped, so it still shows 9 when its own
        // move is over.
        EXPECT_EQ(bombsShowing(9), move % 5 == 0 ? 1 : 0);
        if (move == 5) {
            ASSERT_EQ(bombsOnBoard().size(), 1u);
            fifth = bombsOnBoard()[0];
            const eng::Vec2 at = fifth->getIndexInBoard();
            EXPECT_EQ(at.y, 0.0f);
            EXPECT_EQ(fifth->getPosition(), (cellPos(static_cast<int>(at.x), 0) - eng::Vec2{0, 5.5f}));
            for (int c = 1; c < 10; ++c)  // the brick it took left the scene, the others stay
                EXPECT_EQ(rowZero[c - 1]->getParent() == nullptr, c == static_cast<int>(at.x)) << c;
        }
        if (move == 6) {
            EXPECT_TRUE(bombsOnBoard().empty()) << "cleared with its row";
            // Each of the six moves completes a row of ten for 30 points, and the single brick
            // adds nothing of its own. The last row still pays 30 with a bomb in it.
            EXPECT_EQ(scene()->getScoreGame(), 6 * 30);
        }
        if (move == 10) {
            // The same pointer shows that the cleared bomb went back to the pool and was taken
            // from there, so the pool stays at ten.
            EXPECT_EQ(bombsOnBoard().at(0), fifth) << "the cleared bomb is used again";
        }
    }
    EXPECT_FALSE(SurvivalScene::isGameOver);
    EXPECT_EQ(game()->getBombPool().size(), 10u);
}

TEST_F(SurvivalGameTest, AResumedGameCountsItsFiveMovesFromTheResume) {
    startProbe();
    singleAt(1, 1);
    singleAt(3, 3);
    singleAt(5, 5);
    // Three moves before the restart are enough to tell the two behaviours apart: if the count
    // were carried over, the bomb would come on the second move after it, not on the fifth.
    ASSERT_EQ(probe()->getMoveCounter(), 3);
    restart();
    startProbe();
    EXPECT_TRUE(probe()->getIsResumedGame());
    const std::vector<std::pair<int, int>> cells = {{7, 7}, {2, 8}, {8, 2}, {4, 6}, {6, 4}};
    for (int move = 1; move <= 5; ++move) {
        SCOPED_TRACE(move);
        singleAt(cells[move - 1].first, cells[move - 1].second);
        EXPECT_EQ(bombsOnBoard().size(), move == 5 ? 1u : 0u);
    }
}

TEST_F(SurvivalGameTest, ABombFromMoveFiveWarnsFromMoveTenAndExplodesOnMoveFourteen) {
    // The bomb's place is random, but every move adds a brick to a free cell and no line fills, so
    // it cannot be cleared and its countdown is simply 14 minus the move.
    startProbe();
    // Singles along rows 2 and 6, seven to a row: no line is ever completed.
    auto cellOf = [](int move) { return std::pair{(move - 1) % 7, (move - 1) / 7 * 4 + 2}; };
    BomberBlock* bomb = nullptr;
    for (int move = 1; move <= 13; ++move) {
        SCOPED_TRACE(move);
        const auto [column, row] = cellOf(move);
        singleAt(column, row);
        if (move < 5) continue;
        if (move == 5) {
            ASSERT_EQ(bombsOnBoard().size(), 1u);
            bomb = bombsOnBoard()[0];
        }
        EXPECT_EQ(bomb->getIndexValueBomber(), 14 - move);
        EXPECT_EQ(bomb->getCountdownLabel()->getString(), std::to_string(14 - move));
        if (move == 6) {
            const eng::Vec2 at = bomb->getIndexInBoard();
            const int key = SavedGame::cellKey(static_cast<int>(at.x), static_cast<int>(at.y));
            // The bomb was placed with 9 on move 5 and stepped to 8 on move 6, so the file must
            // hold 108. A save made before the step would hold 109.
            EXPECT_EQ(readSavedGame(GameMode::Survival).cells[key], 108) << "saved after its step";
        }
        if (move >= 10) {  // four or fewer left: every new piece is from the short list
            EXPECT_TRUE(kShortList.count(scene()->getTraySlot(3)->getTypeItemGame()))
                << scene()->getTraySlot(3)->getTypeItemGame();
        }
        if (move == 10 || move == 11) {
            // The short list and the alert start at different points: on move 10 the bomb has 4
            // left and is still, on move 11 it has 3 and pulses.
            EXPECT_EQ(pulsing({bomb})[0], move == 11);
        }
    }
    const SavedGame before = readSavedGame(GameMode::Survival);
    const auto [column, row] = cellOf(14);
    singleAt(column, row);
    EXPECT_TRUE(SurvivalScene::isGameOver);
    EXPECT_TRUE(game()->getIsBombExploded());
    EXPECT_EQ(bomb->getIndexValueBomber(), 0);
    EXPECT_FALSE(bomb->getCountdownLabel()->isVisible());
    // The bomb of move 10 has taken four steps by move 14, 9 down to 5, the last of them on the
    // very move that ended the game.
    EXPECT_EQ(bombsShowing(5), 1) << "the bomb of move 10 took its step too";
    EXPECT_EQ(readSavedGame(GameMode::Survival).cells, before.cells) << "the last move is not saved";
}

TEST_F(SurvivalGameTest, ClearingTheBombsRowOnItsLastMoveRescuesIt) {
    struct Case {
        const char* name;
        int column, row;
        bool explodes;
    };
    BoardPicture board(10, "");
    // Row 0 lacks both ends. The bomb fills column 9, so a brick in column 0 completes the row,
    // while one at (5, 5) leaves it incomplete and the bomb steps from 1 to 0.
    board[9] = ".11111111.";
    for (const Case& c : {Case{"row completed", 0, 0, false}, Case{"elsewhere", 5, 5, true}}) {
        SCOPED_TRACE(c.name);
        resume(withBombs(savedGame(board, {0, 0, 0}), {{9, 0, 1}}));
        ASSERT_EQ(bombsOnBoard().size(), 1u);
        BomberBlock* bomb = bombsOnBoard()[0];
        dropPiece(1, c.column, c.row);
        EXPECT_EQ(SurvivalScene::isGameOver, c.explodes);
        EXPECT_EQ(game()->getIsBombExploded(), c.explodes);
        EXPECT_EQ(setting(keys::kSavedSurvival), c.explodes ? 0 : 1);
        if (c.explodes) continue;
        EXPECT_EQ(game()->getScoreGame(), 30) << "the bomb scores as a brick of the row";
        EXPECT_EQ(bomb->getIndexValueBomber(), 1) << "a bomb being cleared takes no step";
        EXPECT_FALSE(scene()->getOccupancy()[9][0]);
        // Gives the clearing time to finish. Until then the bomb still shows its old countdown;
        // afterwards it must be back in its idle state with 9, ready for the next use, though
        // parked at a different height from a bomb that was never used.
        advance(0.7);
        EXPECT_EQ(bomb->getParent(), game());
        EXPECT_FALSE(bomb->getIsActive());
        EXPECT_FALSE(bomb->isVisible());
        EXPECT_EQ(bomb->getIndexValueBomber(), 9);
        EXPECT_EQ(bomb->getPosition(), (eng::Vec2{-1000, -10000}));
        const SavedGame saved = readSavedGame(GameMode::Survival);
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(saved.cells[SavedGame::cellKey(col, 0)], SavedGame::kEmptyCell);
    }
}

TEST_F(SurvivalGameTest, TheEleventhBombOnTheBoardGrowsThePool) {
    SavedGame g = savedGame(kEmpty, {0, 0, 0});
    // The saved game takes up all ten bombs of the pool. The full top row stays, since the moves
    // below are made in other rows, and five steps bring its bombs from 9 to 4, so none explodes
    // before the fifth move asks for an eleventh.
    for (int c = 0; c < 10; ++c) g.cells[SavedGame::cellKey(c, 9)] = 109;
    prepareSavedGame(GameMode::Survival, g);
    startProbe();
    ASSERT_EQ(activeInPool(), 10);
    for (auto [column, row] : std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {2, 6}})
        singleAt(column, row);
    EXPECT_EQ(bombsOnBoard().size(), 11u);
    const auto& pool = game()->getBombPool();
    ASSERT_EQ(pool.size(), 11u);
    EXPECT_TRUE(pool[10]->getIsActive());
    EXPECT_EQ(pool[10]->getIndexValueBomber(), 9);
    EXPECT_EQ(pool[10]->getParent(), game());
    EXPECT_EQ(pool[10]->getLocalZOrder(), 9);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(pool[i]->getLocalZOrder(), 10) << i;
}

TEST_F(SurvivalGameTest, TwoBombsExplodingOnOneMoveEndTheGameOnce) {
    resume(withBombs(savedGame(kEmpty, {0, 0, 0}), {{2, 2, 1}, {7, 7, 1}}));
    clearSounds();
    clearMessages();
    dropPiece(1, 5, 5);
    for (BomberBlock* bomb : bombsOnBoard()) {
        EXPECT_EQ(bomb->getIndexValueBomber(), 0);
        EXPECT_FALSE(bomb->getCountdownLabel()->isVisible());
    }
    // Long enough for the whole ending, whose last event comes about 3.5 s after the drop, so that
    // a second bang, sound or popup would have shown itself.
    advance(4.0);
    EXPECT_EQ(count(sounds(), "explode.wav"), 1);
    EXPECT_EQ(count(sounds(), "gameover.wav"), 1);
    EXPECT_EQ(messageNames(), (Strings{"showAdFullScreen"}));
    int popups = 0;
    // The children are counted by tag because getChildByTag gives a single child and would hide a
    // second popup.
    for (const auto& child : game()->getChildren()) popups += child->getTag() == PopupLayer::kTag;
    EXPECT_EQ(popups, 1);
}

TEST_F(SurvivalGameTest, TheMoveOfAnExplosionIsNotSavedAndTheGameIsOver) {
    resume(withBombs(savedGame(kEmpty, {0, 0, 0}, 40), {{4, 4, 1}}));
    const SavedGame before = readSavedGame(GameMode::Survival);
    dropPiece(1, 0, 0);
    EXPECT_EQ(setting(keys::kSavedSurvival), 0);
    const SavedGame after = readSavedGame(GameMode::Survival);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.slots, before.slots);
    // The brick dropped would have made the score 41; the file keeps 40 with the cells and slots
    // of the move before.
    EXPECT_EQ(after.score, 40);
    touchDown(ItemShapeGame::slotCentre(1));
    EXPECT_FALSE(game()->isTouchActive()) << "the tray is closed";

    startMode(GameMode::Survival);
    EXPECT_FALSE(game()->getIsResumedGame()) << "a new game is dealt";
    EXPECT_TRUE(bombsOnBoard().empty());
}

TEST_F(SurvivalGameTest, AnExplosionEndsWithBangShakeTextAdvertisementAndAPopupWithoutPeek) {
    setSetting(keys::kHighScoreSurvival, 10);
    resume(withBombs(savedGame(kEmpty, {0, 0, 0}, 40), {{4, 4, 1}}));
    dropPiece(1, 0, 0);
    // Cleared after the drop, so the sounds of picking up and placing the piece do not count
    // against the timeline.
    clearSounds();
    clearMessages();

    stepUntil(0.24);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(game()->getPosition(), (eng::Vec2{0, 0}));
    stepUntil(0.28);
    EXPECT_EQ(sounds(), (Strings{"explode.wav"}));
    float widest = 0;
    // Each frame of the shake must stay within 2.25 on either axis. The largest offset is kept,
    // because a layer that did not move at all would pass those bounds too.
    while (sinceDrop() < 0.74) {
        stepFrame();
        const eng::Vec2 p = game()->getPosition();
        EXPECT_LE(std::fabs(p.x), 2.25f);
        EXPECT_LE(std::fabs(p.y), 2.25f);
        widest = std::max({widest, std::fabs(p.x), std::fabs(p.y)});
    }
    EXPECT_GT(widest, 1.0f) << "the whole layer shakes";
    stepUntil(0.8);
    EXPECT_EQ(game()->getPosition(), (eng::Vec2{0, 0}));

    expectEnd({1.32, 1.38, "Bomber Explode", 3.3, 3.5, {"explode.wav"}, false});
    // The resumed 40 plus 1 for the single brick: the last move is missing from the saved game but
    // counts for the high score.
    EXPECT_EQ(setting(keys::kHighScoreSurvival), 41);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 0);
}

TEST_F(SurvivalGameTest, NoMoveLeftEndsTheGameWithTheTextAndThePopupWithPeek) {
    // Free cells touch only at corners: only a single brick fits.
    BoardPicture board;
    for (int i = 0; i < 10; ++i) board.push_back(i % 2 ? ".0.0.0.0.0" : "0.0.0.0.0.");
    // The refill is random; a new single brick would still fit, so take a draw that is not one.
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        // Each try starts from the same saved game, and the seed is set after the set-up, so the
        // refill of the drop is the first thing it decides. The loop stops at the first seed whose
        // new piece is not a single brick; the assert after it catches the case where all 39 fail.
        resume(savedGame(board, {0, 18, 18}));
        eng::Random::seed(seed);
        dropPiece(1, 1, 9);
        if (game()->getTraySlot(3)->getTypeItemGame() != kShapeSingle) break;
    }
    ASSERT_NE(game()->getTraySlot(3)->getTypeItemGame(), kShapeSingle);
    clearSounds();
    clearMessages();

    // The end is not declared in the drop itself, as it is for an explosion, but about a quarter
    // of a second later. By then the move has been saved: the cell holds 1, which is colour 0.
    stepUntil(0.23);
    EXPECT_FALSE(SurvivalScene::isGameOver);
    stepUntil(0.27);
    EXPECT_TRUE(SurvivalScene::isGameOver);
    EXPECT_FALSE(game()->getIsBombExploded());
    EXPECT_EQ(setting(keys::kSavedSurvival), 0);
    EXPECT_EQ(readSavedGame(GameMode::Survival).cells[SavedGame::cellKey(1, 9)], 1)
        << "the last move was saved";
    expectEnd({0.42, 0.49, "No More Move", 2.4, 2.6, {}, true});
}

TEST_F(SurvivalGameTest, WhileABombIsCloseNewPiecesComeFromTheShortList) {
    startProbe();
    std::map<int, int> urgent;
    for (int i = 0; i < 1800; ++i) ++urgent[probe()->refill(true)];
    for (const auto& [shape, n] : urgent) {
        SCOPED_TRACE(shape);
        ASSERT_TRUE(kShortList.count(shape));
        // 1 800 draws from nine entries: 400 expected for 0 and 1 (listed twice), 200 for the others.
        if (shape <= 1) {
            // The limits leave room for chance. The standard deviation is about 18 for the shapes
            // listed twice and 13 for the others, so 100 and 60 either way are more than four
            // deviations.
            EXPECT_GT(n, 300);
            EXPECT_LT(n, 500);
        } else {
            EXPECT_GT(n, 140);
            EXPECT_LT(n, 260);
        }
    }
    EXPECT_EQ(urgent.size(), kShortList.size());
    std::set<int> calm;
    // With even draws each of the 19 shapes is expected 50 times, so one that never comes points
    // to a shape missing from the range.
    for (int i = 0; i < 950; ++i) calm.insert(probe()->refill(false));
    EXPECT_EQ(calm.size(), 19u) << "without a close bomb every shape comes";
}

TEST_F(SurvivalGameTest, TheShortListStartsWhenABombHasFourMovesLeft) {
    // Row k holds bricks in columns 1 to 8 and, in column 9, a bomb that has `left` moves left
    // after move k + 1; move k + 2 fills column 0 of the row and takes that bomb away. So after
    // every move the closest bomb has exactly `left` moves left.
    struct Case {
        int left;
        bool shortList;
    };
    for (const Case& c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.left);
        // The highest bomb starts at left plus rows, which must not pass 9. For 4 left that gives
        // five rows with countdowns 5 to 9, for 5 left four rows with 6 to 9.
        const int rows = 9 - c.left;
        int outside = 0;
        for (std::uint32_t seed : {11u, 12u}) {
            SavedGame g = savedGame(kEmpty, {0, 0, 0});
            for (int k = 0; k < rows; ++k) {
                for (int col = 1; col <= 8; ++col) g.cells[SavedGame::cellKey(col, k)] = 2;
                g.cells[SavedGame::cellKey(9, k)] = 100 + c.left + 1 + k;
            }
            prepareSavedGame(GameMode::Survival, g);
            startProbe();
            // Seeded after the set-up, so the refills of the moves are the same in every run and
            // the count of shapes outside the list does not vary.
            eng::Random::seed(seed);
            for (int move = 1; move <= rows; ++move) {
                if (move == 1) {
                    singleAt(5, 9);
                } else {
                    // Move 2 fills row 0 and clears its bomb. With 4 left, the bomb of row 1
                    // started at 6 and has taken two steps, so it is now the closest, again with
                    // 4.
                    singleAt(0, move - 2);
                }
                ASSERT_FALSE(SurvivalScene::isGameOver);
                int closest = 9;
                for (BomberBlock* b : bombsOnBoard()) closest = std::min(closest, b->getIndexValueBomber());
                ASSERT_EQ(closest, c.left) << "move " << move;
                // Counts the refills that are not on the short list. One is enough to show that
                // the full range is in use; for the short list there must be none in either seeded
                // run.
                outside += !kShortList.count(scene()->getTraySlot(3)->getTypeItemGame());
            }
        }
        if (c.shortList) {
            EXPECT_EQ(outside, 0);
        } else {
            EXPECT_GT(outside, 0) << "with five moves left any shape may come";
        }
    }
}

TEST_F(SurvivalGameTest, AFifthMoveWithoutAnOrdinaryBrickPlacesNoBombAndStillRestartsTheCount) {
    struct Case {
        const char* name;
        bool bombsStay;
    };
    for (const Case& c : {Case{"empty board", false}, Case{"only bombs", true}}) {
        SCOPED_TRACE(c.name);
        // Rows 0 to 4 lack their first cell: each of the five moves clears one of them.
        BoardPicture board(10, "");
        for (int i = 5; i <= 9; ++i) board[i] = ".111111111";
        SavedGame g = savedGame(board, {0, 0, 0});
        if (c.bombsStay)
            for (int col = 0; col < 9; ++col) g.cells[SavedGame::cellKey(col, 9)] = 109;
        prepareSavedGame(GameMode::Survival, g);
        startProbe();
        for (int row = 0; row < 5; ++row) singleAt(0, row);
        EXPECT_EQ(probe()->getMoveCounter(), 0);
        EXPECT_EQ(activeInPool(), c.bombsStay ? 9 : 0);
        EXPECT_EQ(bombsShowing(4), c.bombsStay ? 9 : 0);
        EXPECT_EQ(bombsShowing(9), 0);
        singleAt(5, 5);
        // The fifth move set the counter back to 0 although it placed no bomb, so this move counts
        // as the first of the next five.
        EXPECT_EQ(probe()->getMoveCounter(), 1);
    }
}

TEST_F(SurvivalGameTest, SeveralBombsAreRestoredWithTheirCountdownsAndAlerts) {
    // Bombs 101 to 109 on the diagonal, an ordinary brick beside them.
    SavedGame g = savedGame({"", "", "", "", "", "", "", "", "", ".4........"}, {0, 0, 0});
    // Cell (k, k) gets the countdown k + 1, so every value a file may hold occurs once, from 101
    // to 109.
    for (int k = 0; k < 9; ++k) g.cells[SavedGame::cellKey(k, k)] = 101 + k;
    resume(g);
    ASSERT_TRUE(game()->getIsResumedGame());
    std::vector<BomberBlock*> bombs;
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        auto* bomb = dynamic_cast<BomberBlock*>(scene()->getBrickGrid()[k][k]);
        ASSERT_NE(bomb, nullptr);
        EXPECT_TRUE(scene()->getOccupancy()[k][k]);
        EXPECT_EQ(bomb->getIndexValueBomber(), k + 1);
        EXPECT_EQ(bomb->getCountdownLabel()->getString(), std::to_string(k + 1));
        EXPECT_EQ(bomb->getPosition(), (cellPos(k, k) - eng::Vec2{0, 5.5f}));
        EXPECT_FLOAT_EQ(bomb->getScale(), 70.0f / bomb->getContentSize().x);
        bombs.push_back(bomb);
    }
    const std::vector<bool> pulses = pulsing(bombs);
    // The line lies between 3 and 4: the first three bombs pulse and the other six keep their
    // picture. Time alone takes no step, so the file read below still has the countdowns it was
    // loaded with.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(pulses[k], k + 1 <= 3) << "countdown " << k + 1;
    EXPECT_EQ(activeInPool(), 9);
    EXPECT_EQ(scene()->getBrickGrid()[1][0]->getIndexItemBrick(), 4);
    const SavedGame saved = readSavedGame(GameMode::Survival);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(saved.cells[SavedGame::cellKey(k, k)], 101 + k);
}

TEST_F(SurvivalGameTest, AFileWithValuesNeverWrittenIsRejectedWhole) {
    struct Case {
        const char* name;
        int cell, slot;
        bool resumed;
    };
    // Each case changes one value, just outside its range or at its edge. Colours are stored as 1
    // to 6, so 7 is too high; 100 and 110 would be bombs with 0 and 10 left; shapes run from 0 to
    // 18. The slot 19 case has a valid bomb in its cell, so the slot alone must cause the
    // rejection.
    for (const Case& c : {Case{"cell 7", 7, 0, false}, Case{"cell 100", 100, 0, false},
                          Case{"cell 110", 110, 0, false}, Case{"slot 19", 101, 19, false},
                          Case{"bomb of 1", 101, 0, true}, Case{"bomb of 9", 109, 0, true}}) {
        SCOPED_TRACE(c.name);
        SavedGame g = savedGame(kEmpty, {c.slot, 1, 2}, 500);
        g.cells[SavedGame::cellKey(3, 3)] = c.cell;
        prepareSavedGame(GameMode::Survival, g);
        startMode(GameMode::Survival);
        EXPECT_EQ(game()->getIsResumedGame(), c.resumed);
        EXPECT_EQ(game()->getScoreGame(), c.resumed ? 500 : 0);
        EXPECT_EQ(scene()->getOccupancy()[3][3], c.resumed);
        EXPECT_EQ(activeInPool(), c.resumed ? 1 : 0);
        // A rejected game is replaced on disk by the new one, so its score of 500 is gone from the
        // file as well.
        EXPECT_EQ(readSavedGame(GameMode::Survival).score, c.resumed ? 500 : 0);
    }
}

TEST_F(SurvivalGameTest, EndingOrResettingOneModeLeavesTheOtherResumable) {
    setSetting(keys::kHighScoreClassic, 5);
    startMode(GameMode::Survival);
    dropPiece(1, 4, 4);
    advance(0.5);
    const int survivalScore = game()->getScoreGame();

    // A classic game without a move ends at once.
    prepareSavedGame(GameMode::Classic, savedGame(BoardPicture(10, "0.0.0.0.0."), {18, 18, 18}, 40));
    startMode(GameMode::Classic);
    advance(2.5);
    EXPECT_EQ(setting(keys::kSavedClassic), 0);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 40);
    EXPECT_EQ(setting(keys::kSavedSurvival), 1);
    EXPECT_EQ(setting(keys::kHighScoreSurvival), 0);

    // A classic game reset from the pause popup.
    resetFromPause(GameMode::Classic);
    ASSERT_NE(layerAs<GameScene>(), nullptr);
    EXPECT_EQ(setting(keys::kSavedSurvival), 1);

    startMode(GameMode::Survival);
    EXPECT_TRUE(game()->getIsResumedGame());
    EXPECT_EQ(game()->getScoreGame(), survivalScore);

    // A survival game lost to a bomb leaves the classic game resumable.
    resume(withBombs(savedGame(kEmpty, {0, 0, 0}, 60), {{4, 4, 1}}));
    dropPiece(1, 0, 0);
    advance(4.0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(setting(keys::kHighScoreSurvival), 61);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 40);
    // The classic game dealt by the reset further up is the one still marked as saved.
    EXPECT_EQ(setting(keys::kSavedClassic), 1);

    // A survival game reset from the pause popup: the classic game still resumes.
    resetFromPause(GameMode::Survival);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(setting(keys::kSavedClassic), 1);
    startMode(GameMode::Classic);
    EXPECT_TRUE(layerAs<GameScene>()->getIsResumedGame());
}

// What the classic game guarantees, held in survival too.
class SurvivalAsClassicTest : public SurvivalGameTest {};

TEST_F(SurvivalAsClassicTest, ADropThatDoesNotFitLeavesTheCountdownsAndTheMoveCounterAlone) {
    prepareSavedGame(GameMode::Survival, withBombs(savedGame(kEmpty, {0, 0, 0}), {{4, 4, 7}}));
    startProbe();
    singleAt(1, 1);
    singleAt(2, 2);
    ASSERT_EQ(probe()->getMoveCounter(), 2);
    // The two valid moves took the bomb from 7 to 5. These are the values the refused drop has to
    // leave as they are.
    ASSERT_EQ(bombsShowing(5), 1);
    const SavedGame before = readSavedGame(GameMode::Survival);
    clearSounds();

    probe()->putInSlot(1, kShapeSingle);
    dropPiece(1, 4, 4);  // onto the bomb
    advance(0.5);
    EXPECT_EQ(sounds(), (Strings{"click_brick.wav", "block_return.wav"}));
    EXPECT_EQ(probe()->getMoveCounter(), 2);
    EXPECT_EQ(bombsShowing(5), 1);
    EXPECT_EQ(readSavedGame(GameMode::Survival).cells, before.cells);
}

TEST_F(SurvivalAsClassicTest, TheExplodingMoveRefillsNothingAndPlacesNoBombEvenOnAFifthMove) {
    BoardPicture board(10, "");
    board[0] = "1.1.1.1.1.";  // ordinary bricks a new bomb could take
    // The bomb has 5 left, so it reaches 0 on the same move that brings the counter to five. That
    // makes the two rules meet, and the explosion must win.
    prepareSavedGame(GameMode::Survival, withBombs(savedGame(board, {0, 0, 0}), {{4, 4, 5}}));
    startProbe();
    for (auto [column, row] : std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {5, 5}, {7, 7}})
        singleAt(column, row);
    ASSERT_EQ(probe()->getMoveCounter(), 4);
    ASSERT_EQ(bombsShowing(1), 1);
    probe()->putInSlot(1, kShapeSingle);
    ItemShapeGame* middle = scene()->getTraySlot(2);
    ItemShapeGame* right = scene()->getTraySlot(3);

    dropPiece(1, 2, 6);  // the fifth move: the bomb reaches 0
    advance(0.3);
    EXPECT_TRUE(SurvivalScene::isGameOver);
    // Checked after the tray has had its usual time to settle, so an empty slot 1 with the other
    // two pieces in place means that no shift took place.
    EXPECT_EQ(scene()->getTraySlot(1), nullptr) << "no shift";
    EXPECT_EQ(scene()->getTraySlot(2), middle);
    EXPECT_EQ(scene()->getTraySlot(3), right) << "no new piece";
    EXPECT_EQ(bombsShowing(9), 0) << "no new bomb";
    EXPECT_EQ(activeInPool(), 1);
}

TEST_F(SurvivalAsClassicTest, AResumedGameWithNoMoveLeftEndsOnceAndTheNextEntryDealsANewGame) {
    setSetting(keys::kHighScoreSurvival, 10);
    setSetting(keys::kHighScoreClassic, 7);
    resume(savedGame(BoardPicture(10, "0.0.0.0.0."), {18, 18, 18}, 40));
    // The label keeps the stored best although the resumed score of 40 is above it. The high score
    // is checked after the wait.
    EXPECT_EQ(game()->getHighScoreLabel()->getString(), "10");
    EXPECT_TRUE(SurvivalScene::isGameOver);
    EXPECT_EQ(setting(keys::kSavedSurvival), 0);
    clearSounds();
    clearMessages();
    advance(4.0);
    EXPECT_EQ(count(sounds(), "gameover.wav"), 1);
    EXPECT_EQ(messageNames(), (Strings{"showAdFullScreen"}));
    int popups = 0;
    for (const auto& child : game()->getChildren()) popups += child->getTag() == PopupLayer::kTag;
    EXPECT_EQ(popups, 1);
    EXPECT_NE(popup()->getViewButton(), nullptr) << "no bomb exploded";
    EXPECT_EQ(setting(keys::kHighScoreSurvival), 40);
    EXPECT_EQ(setting(keys::kHighScoreClassic), 7);

    startMode(GameMode::Survival);
    EXPECT_FALSE(game()->getIsResumedGame());
    EXPECT_FALSE(SurvivalScene::isGameOver);
    EXPECT_EQ(game()->getScoreGame(), 0);
}

TEST_F(SurvivalAsClassicTest, TheBestShownIsTheSurvivalHighScore) {
    setSetting(keys::kHighScoreSurvival, 1250);
    setSetting(keys::kHighScoreClassic, 77);
    startMode(GameMode::Survival);
    EXPECT_EQ(game()->getHighScoreLabel()->getString(), "1250");
    EXPECT_EQ(game()->getHighScoreLabel()->getTextColor(), (eng::Color4B{255, 215, 0, 255}));
    EXPECT_EQ(game()->getHeightScoreGame(), 1250);
}

TEST_F(SurvivalAsClassicTest, PauseThenHomeOrNewGameStoresABeatenSurvivalScore) {
    constexpr eng::Vec2 kPauseButton{426, 754};
    constexpr eng::Vec2 kNewGame{240, 400 - 32};
    constexpr eng::Vec2 kHome{240 - 90, 400 - 130};
    constexpr eng::Vec2 kResetYes{240 - 88, 400 - 62};
    struct Case {
        const char* name;
        std::vector<eng::Vec2> taps;
        bool resumesAfter;
    };
    for (const Case& c : {Case{"home", {kHome}, true}, Case{"new game", {kNewGame, kResetYes}, false}}) {
        SCOPED_TRACE(c.name);
        // Both settings are put back in each round, because the round before has raised the
        // survival best to 120 and the score would no longer beat it.
        setSetting(keys::kHighScoreSurvival, 100);
        setSetting(keys::kHighScoreClassic, 5);
        resume(savedGame(kEmpty, {0, 1, 5}, 120));
        tap(kPauseButton);
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        for (eng::Vec2 p : c.taps) tap(p);
        // Checked straight after the taps, before time passes, so the score must be stored as the
        // player leaves and not when the next scene opens.
        EXPECT_EQ(setting(keys::kHighScoreSurvival), 120);
        EXPECT_EQ(setting(keys::kHighScoreClassic), 5);
        advance(0.6);
        if (c.resumesAfter) {
            ASSERT_EQ(game(), nullptr) << "on the menu";
            // Home leaves the game saved, so it is entered again from the menu. After a new game
            // the fresh scene is already running, and it has to start at 0.
            startMode(GameMode::Survival);
        }
        ASSERT_NE(game(), nullptr);
        EXPECT_EQ(game()->getIsResumedGame(), c.resumesAfter);
        EXPECT_EQ(game()->getScoreGame(), c.resumesAfter ? 120 : 0);
    }
}

}  // namespace
}  // namespace tessellon
