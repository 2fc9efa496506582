// The bot of `tessellon --autoplay` at its two paces: the normal one must be watchable (a move
// about every second, the piece gliding to its cell, the score caught up before the next
// lift); the fast one is for tests.

#include "app/Autoplay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenes/GameScene.h"
#include "services/GameKeys.h"
#include "support/GameFixture.h"

namespace tessellon {
namespace {

class AutoplayTest : public tessellon_test::GameFixture {
  protected:
    struct Watched {
        long moves = 0;
        std::vector<int> positionsPerMove;  // distinct places of each carried piece
        int scoreBehindAtALift = 0;         // lifts while the score label still lagged
    };

    // Plays `seconds` of frames at `pace`, watching each move as a player would see it.
    Watched watch(Autoplay::Pace pace, double seconds) {
        setSetting(keys::kTutorialDone, keys::kDoneValue);
        restart();
        Watched seen;
        Autoplay bot(
            GameMode::Classic, 5, [](const std::string&) {}, pace);
        std::set<std::pair<int, int>> places;
        bool carrying = false;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            const long before = bot.movesMade();
            bot.onFrame();
            step();
            auto* scene = layerAs<GameScene>();
            if (!scene) continue;
            if (bot.movesMade() != before &&
                scene->getScoreLabel()->getString() != std::to_string(scene->getScoreGame()))
                ++seen.scoreBehindAtALift;
            ItemShapeGame* piece = scene->getCurrentPiece();
            if (piece && scene->isTouchActive()) {
                carrying = true;
                places.insert(
                    {static_cast<int>(piece->getPosition().x), static_cast<int>(piece->getPosition().y)});
            } else if (carrying) {
                carrying = false;
                seen.positionsPerMove.push_back(static_cast<int>(places.size()));
                places.clear();
            }
        }
        seen.moves = bot.movesMade();
        return seen;
    }
};

TEST_F(AutoplayTest, TheNormalPaceCanBeFollowedByEye) {
    const Watched seen = watch(Autoplay::Pace::Normal, 20);
    EXPECT_GE(seen.moves, 12);
    EXPECT_LE(seen.moves, 25) << "about a move a second";
    ASSERT_FALSE(seen.positionsPerMove.empty());
    for (const int places : seen.positionsPerMove) EXPECT_GE(places, 10) << "the piece glides to its cell";
    EXPECT_EQ(seen.scoreBehindAtALift, 0) << "each score is on screen before the next move";
}

TEST_F(AutoplayTest, TheFastPaceIsForTests) {
    const Watched seen = watch(Autoplay::Pace::Fast, 20);
    EXPECT_GE(seen.moves, 60);
}

}  // namespace
}  // namespace tessellon
