// A seeded bot plays whole games through the real scenes and real touches and checks the
// game's invariants after every move. TESSELLON_SOAK_GAMES sets the number of games per mode
// (a few by default; scripts/soak.sh runs a thousand of each).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include <algorithm>

#include "board/BomberBlock.h"
#include "board/LineClearing.h"
#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

// Running totals for one mode, passed by reference from game to game and printed at the end of
// soak(). The explosions counter rises only when the drop itself ends a game.
struct Totals {
    int games = 0, moves = 0, explosions = 0;
};

// atoi yields 0 for text that does not start with a number, so an unset, non-numeric, zero or
// negative setting falls back to 4 games, while "1000" gives 1000.
int gamesPerMode() {
    const char* v = std::getenv("TESSELLON_SOAK_GAMES");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 4;
}

class SoakTest : public tessellon_test::PlayFixture {
  protected:
    // gtest builds a new fixture for each TEST_F, so the bot's generator starts from the same seed
    // in both modes, whichever test runs first.
    std::mt19937 bot_{7};

    // Asks the pieces themselves whether a move is left, without looking at the game-over flag.
    // playOneGame compares the two answers, so this must not read that flag.
    bool anyFits() const {
        for (int n = 1; n <= 3; ++n)
            if (ItemShapeGame* p = scene()->getTraySlot(n);
                p && p->isCanShowItemShapeGame(scene()->getOccupancy()))
                return true;
        return false;
    }

    // A random fitting (slot, cell), or slot 0 when nothing fits.
    std::tuple<int, int, int> chooseMove() {
        // Gathers the legal moves by trying each piece on all 100 cells, so there are at most 300
        // entries. The check takes a cell both as a screen position and as an index, and the two
        // must describe the same cell.
        std::vector<std::tuple<int, int, int>> moves;
        for (int n = 1; n <= 3; ++n) {
            ItemShapeGame* p = scene()->getTraySlot(n);
            if (!p) continue;
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    if (p->checkPosValidtion(cellPos(c, r), {float(c), float(r)}, scene()->getOccupancy()))
                        moves.emplace_back(n, c, r);
        }
        // Real slots are numbered 1 to 3, so slot 0 can serve as the signal that no move exists.
        // It also keeps the draw below from computing moves.size() - 1 on an empty list.
        if (moves.empty()) return {0, 0, 0};
        // Mostly greedy (the move that clears most lines), sometimes random, so that long games,
        // clearings through bombs and crowded boards all come up.
        if (std::uniform_int_distribution<int>(0, 9)(bot_) < 3)
            return moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(bot_)];
        // max_element returns the first of several equal maxima. Without the shuffle, ties would
        // go to the lowest slot, column and row, and the bot would keep filling the same corner.
        std::shuffle(moves.begin(), moves.end(), bot_);
        return *std::max_element(moves.begin(), moves.end(), [this](const auto& a, const auto& b) {
            return linesCleared(a) < linesCleared(b);
        });
    }

    // Tries a move on a copy of the occupancy, so scoring candidates leaves the real board
    // untouched. The move must already be known to fit, because the offsets index the grid without
    // a bounds check.
    int linesCleared(const std::tuple<int, int, int>& move) const {
        auto [slot, c, r] = move;
        ItemShapeGame* p = scene()->getTraySlot(slot);
        board::Occupancy occ = scene()->getOccupancy();
        // The offsets leave out the anchor, so it goes in first: a move to (4, 4) with the single
        // offset (1, 0) covers (4, 4) and (5, 4).
        std::vector<eng::Vec2> cells{{static_cast<float>(c), static_cast<float>(r)}};
        for (eng::Vec2 o : p->getCellOffsets())
            cells.push_back({static_cast<float>(c) + o.x, static_cast<float>(r) + o.y});
        for (eng::Vec2 cell : cells) occ[int(cell.x)][int(cell.y)] = true;
        return board::findFullLines(cells, occ).lines;
    }

    // An ASSERT only returns from the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well. It must pass before checkSaved, which dereferences
    // the brick of each occupied cell.
    void checkBoard() {
        const auto& occ = scene()->getOccupancy();
        const auto& bricks = scene()->getBrickGrid();
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r) ASSERT_EQ(occ[c][r], bricks[c][r] != nullptr) << c << "," << r;
    }

    // Compares the stored game with the live scene: cells, tray and score. An ordinary brick is
    // stored as its colour index plus 1 and a bomb as 100 plus its counter, so colour 0 is stored
    // as 1 and a bomb at 5 as 105.
    void checkSaved(GameMode mode) {
        const SavedGame saved = readSavedGame(mode);
        const auto& occ = scene()->getOccupancy();
        const auto& bricks = scene()->getBrickGrid();
        for (int c = 0; c < 10; ++c) {
            for (int r = 0; r < 10; ++r) {
                const int v = saved.cells[SavedGame::cellKey(c, r)];
                if (!occ[c][r]) {
                    ASSERT_EQ(v, SavedGame::kEmptyCell);
                } else if (bricks[c][r]->getIsBomber()) {
                    // The downcast relies on getIsBomber() having just returned true for this
                    // brick.
                    ASSERT_EQ(v, 100 + static_cast<BomberBlock*>(bricks[c][r])->getIndexValueBomber());
                } else {
                    ASSERT_EQ(v, bricks[c][r]->getIndexItemBrick() + 1);
                }
            }
        }
        // The tray must be full again by the time this runs, right after a drop. Slots count from
        // 1 in the scene and from 0 in the saved arrays.
        for (int n = 1; n <= 3; ++n) {
            ItemShapeGame* p = scene()->getTraySlot(n);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(saved.slots[n - 1], p->getTypeItemGame());
            ASSERT_EQ(saved.colours[n - 1], p->getIndexTypeItemBrick());
        }
        ASSERT_EQ(saved.score, scene()->getScoreGame());
    }

    // Each mode keeps its own static flag, so the flag has to be chosen by mode; reading the other
    // one would say nothing about the game being played.
    bool& gameOver(GameMode mode) {
        return mode == GameMode::Classic ? GameScene::isGameOver : SurvivalScene::isGameOver;
    }

    // Plays from a fresh board to the popup and on into the next game. It has to leave the scene
    // at score 0 with the flag cleared, because the following call starts there without restarting
    // the mode.
    void playOneGame(GameMode mode, Totals& totals) {
        int lastScore = 0;
        // Bounds the loop. A game still running after 500 moves falls through to the game-over
        // assertion below and fails there instead of hanging the test.
        for (int guard = 0; guard < 500; ++guard) {
            auto [slot, c, r] = chooseMove();
            if (slot == 0) break;
            dropPiece(slot, c, r);
            ++totals.moves;
            ASSERT_NO_FATAL_FAILURE(checkBoard());
            ASSERT_GE(scene()->getScoreGame(), lastScore);
            lastScore = scene()->getScoreGame();
            if (gameOver(mode)) {  // only a bomb ends the game at the drop itself
                ASSERT_EQ(mode, GameMode::Survival);
                ++totals.explosions;
                break;
            }
            ASSERT_NO_FATAL_FAILURE(checkSaved(mode));
            advance(0.3);  // the tray is re-checked 0.25 s after the refill
            // Checked in both directions: the game may not end while a piece still fits, nor go on
            // when none does.
            ASSERT_EQ(gameOver(mode), !anyFits());
            if (gameOver(mode)) break;
        }
        ASSERT_TRUE(gameOver(mode));
        advance(3.6);  // the end-of-game text (1.35 s after an explosion), the advertisement, the popup
        ASSERT_NE(scene()->getChildByTag(101), nullptr);
        ++totals.games;
        tap({240, 352});  // the popup's new-game button
        advance(0.7);
        ASSERT_FALSE(gameOver(mode));
        ASSERT_EQ(scene()->getScoreGame(), 0);
    }

    void soak(GameMode mode) {
        Totals totals;
        startMode(mode);
        const auto start = std::chrono::steady_clock::now();
        for (int g = 0; g < gamesPerMode(); ++g) {
            // The first broken game ends the whole run, since later games would start from its
            // leftover state. The game number is added to the failure message.
            ASSERT_NO_FATAL_FAILURE(playOneGame(mode, totals)) << "game " << g;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("soak %s: %d games, %d moves, %d explosions, %.1f s\n",
                    mode == GameMode::Classic ? "classic" : "survival", totals.games, totals.moves,
                    totals.explosions, seconds);
    }
};

TEST_F(SoakTest, ClassicGames) {
    soak(GameMode::Classic);
}

TEST_F(SoakTest, SurvivalGames) {
    soak(GameMode::Survival);
}

}  // namespace
}  // namespace tessellon
