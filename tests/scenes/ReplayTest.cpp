// One seeded scripted game per mode whose final board, tray and score must match recorded
// values: any change to the rules, the random draws or their order shows up here. When a change
// is intended, run the test, check the game by eye, and record the new values.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

class ReplayTest : public tessellon_test::PlayFixture {
  protected:
    // The first fitting (slot, cell) in slot, column, row order: a fixed script.
    bool playFirstFit() {
        for (int n = 1; n <= 3; ++n) {
            ItemShapeGame* p = scene()->getTraySlot(n);
            if (!p) continue;
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    if (p->checkPosValidtion(cellPos(c, r), {static_cast<float>(c), static_cast<float>(r)},
                                             scene()->getOccupancy())) {
                        dropPiece(n, c, r);
                        advance(0.3);
                        return true;
                    }
        }
        return false;
    }

    std::string finalState() const {
        std::string s = occupancyPicture();
        for (int n = 1; n <= 3; ++n) {
            ItemShapeGame* p = scene()->getTraySlot(n);
            s += p ? std::to_string(p->getTypeItemGame()) + "/" + std::to_string(p->getIndexTypeItemBrick())
                   : "-";
            s += ' ';
        }
        return s + "score " + std::to_string(scene()->getScoreGame());
    }

    static std::uint64_t fnv1a(const std::string& s) {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
        return h;
    }
};

TEST_F(ReplayTest, ClassicGameOfFortyMoves) {
    startMode(GameMode::Classic);
    for (int move = 0; move < 40 && playFirstFit(); ++move) {
    }
    const std::string state = finalState();
    EXPECT_EQ(fnv1a(state), 12726463105860267163ull) << state;
}

TEST_F(ReplayTest, SurvivalGameOfTwentyMoves) {
    startMode(GameMode::Survival);
    for (int move = 0; move < 20 && !SurvivalScene::isGameOver && playFirstFit(); ++move) {
    }
    const std::string state = finalState();
    EXPECT_EQ(fnv1a(state), 15720616982066884067ull) << state;  // ended by a bomb: no refill
}

}  // namespace
}  // namespace tessellon
