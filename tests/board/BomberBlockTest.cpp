// The survival bomb on its own: arming and the pop-in, the countdown with its alert and its
// explosion, the restore after a saved game, and the way back to the pool once cleared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BomberBlock.h"
#include "board/ManagerGame.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/GameFixture.h"

namespace tessellon {
namespace {

using Strings = std::vector<std::string>;

// The name of the bomb or explosion picture a sprite shows ("?" for any other).
std::string frameName(const eng::Sprite& sprite) {
    // Compares the frame the sprite holds with the cached frame of each candidate name, so a test
    // can speak of pictures by name. The first match is returned.
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (int i = 0; i <= 13; ++i) {
        for (const char* prefix : {"bomb_", "explode_"}) {
            const std::string name = prefix + std::to_string(i) + ".png";
            if (cache.getSpriteFrameByName(name) == sprite.getSpriteFrame()) return name;
        }
    }
    return "?";
}

eng::Vec2 cellCentre(int column, int row) {
    return ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)});
}

// Gives each test a fresh bomb that already hangs on the running layer, plus helpers that move the
// clock and record what the bomb shows.
class BomberBlockTest : public tessellon_test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        bomb = BomberBlock::createBomber();
        ASSERT_NE(bomb, nullptr);
        runningLayer()->addChild(bomb, 10);  // actions only run on the stage
    }

    // The scale at which the bomb is 70 units wide. It is worked out from the present content
    // size: a picture 140 wide would give 0.5.
    float fullScale() const { return 70.0f / bomb->getContentSize().x; }

    // Arms the bomb and lets the pop-in end.
    void armSettled(int countdown) {
        // 0.8 s outlasts the pop-in, which has ended by 0.77 s in the pop-in test below. Tests
        // that start from here see a bomb at full size with no pop-in action left.
        bomb->handleActiveBomber({2, 3}, countdown);
        advance(0.8);
    }

    // The distinct pictures shown while `seconds` pass, in order of appearance.
    Strings framesDuring(double seconds) {
        // The list starts with the picture already showing, so a bomb that doesn't change gives
        // one entry. Only neighbours are compared: a picture that comes back after another one is
        // listed again.
        Strings seen{frameName(*bomb)};
        const int frames = static_cast<int>(seconds / kFrame);
        // Goes frame by frame because a single long advance would hide the pictures in between.
        for (int i = 0; i < frames; ++i) {
            step();
            if (frameName(*bomb) != seen.back()) seen.push_back(frameName(*bomb));
        }
        return seen;
    }

    // Two entries mean the picture changed at least once. Asking costs 0.6 s of game time, which
    // counts for whatever the test checks next.
    bool pulses() { return framesDuring(0.6).size() > 1; }

    eng::RefPtr<BomberBlock> bomb;
};

TEST_F(BomberBlockTest, ANewBombIsIdleAndParkedOffScreen) {
    EXPECT_TRUE(bomb->getIsBomber());
    EXPECT_FALSE(bomb->getIsActive());
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(bomb->getIndexValueBomber(), 9);
    EXPECT_EQ(bomb->getPosition(), (eng::Vec2{-1000, -10000}));
    EXPECT_EQ(frameName(*bomb), "bomb_0.png");
}

// Arming takes effect within the call: flags, label, position and starting scale are checked
// before any time passes. The scale starts 0.35 below full size and is exact again 0.77 s later,
// with no action left running.
TEST_F(BomberBlockTest, ArmedBombShowsItsCountdownBelowTheCellCentreAndPopsToFullSize) {
    bomb->handleActiveBomber({2, 3}, 9);
    EXPECT_TRUE(bomb->getIsActive());
    EXPECT_TRUE(bomb->isVisible());
    EXPECT_EQ(bomb->getIndexInBoard(), (eng::Vec2{2, 3}));
    EXPECT_EQ(bomb->getCountdownLabel()->getString(), "9");
    EXPECT_EQ(bomb->getPosition(), (cellCentre(2, 3) - eng::Vec2{0, 5.5f}));
    EXPECT_FLOAT_EQ(bomb->getScale(), fullScale() - 0.35f);
    EXPECT_FLOAT_EQ(bomb->getContentSize().x * fullScale(), 70.0f);

    advance(0.5);
    EXPECT_NE(bomb->getScale(), fullScale()) << "still popping";
    advance(0.27);
    EXPECT_FLOAT_EQ(bomb->getScale(), fullScale());
    EXPECT_EQ(bomb->getNumberOfRunningActions(), 0u);
}

TEST_F(BomberBlockTest, EachStepShowsOneLessAndOnlyTheStepToZeroReportsTheExplosion) {
    armSettled(9);
    // Nine calls from 9: those reaching 8 down to 1 return true, the one reaching 0 returns false.
    // The label isn't compared at 0 because it is hidden there.
    for (int expected = 8; expected >= 0; --expected) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(bomb->handleIndexBomber(), expected > 0);
        EXPECT_EQ(bomb->getIndexValueBomber(), expected);
        if (expected > 0) {
            EXPECT_EQ(bomb->getCountdownLabel()->getString(), std::to_string(expected));
        }
    }
    EXPECT_TRUE(bomb->getIsActive()) << "an exploded bomb stays on the board";
}

TEST_F(BomberBlockTest, TheAlertLoopsFromThreeMovesLeft) {
    armSettled(5);
    bomb->handleIndexBomber();  // 4
    EXPECT_FALSE(pulses());
    EXPECT_EQ(frameName(*bomb), "bomb_0.png");
    bomb->handleIndexBomber();  // 3
    // One pulse runs from bomb_0 through bomb_5 and back to bomb_0. No second bomb_1 follows, so
    // the next pulse doesn't begin within these 0.6 s.
    const Strings loop = framesDuring(0.6);
    EXPECT_EQ(loop, (Strings{"bomb_0.png", "bomb_1.png", "bomb_2.png", "bomb_3.png", "bomb_4.png",
                             "bomb_5.png", "bomb_0.png"}));
    advance(3.0);
    EXPECT_TRUE(pulses()) << "the alert repeats";
    bomb->handleIndexBomber();  // 2: the same alert goes on
    // Exactly one action shows that the step from 3 to 2 doesn't stack a second alert on the
    // running one.
    EXPECT_EQ(bomb->getNumberOfRunningActions(), 1u);
}

TEST_F(BomberBlockTest, AtZeroTheNumberHidesTheBombRisesAndTheExplosionPlaysOnce) {
    armSettled(4);
    for (int i = 0; i < 3; ++i) bomb->handleIndexBomber();  // 1, alerting
    advance(0.2);
    // Read just before the last step. No time passes between the two readings, so the rise of 4
    // must happen inside the call and not through an action.
    const float y = bomb->getPositionY();
    EXPECT_FALSE(bomb->handleIndexBomber());
    EXPECT_FALSE(bomb->getCountdownLabel()->isVisible());
    EXPECT_FLOAT_EQ(bomb->getPositionY(), y + 4.0f);

    Strings expected;
    for (int i = 0; i <= 13; ++i) expected.push_back("explode_" + std::to_string(i) + ".png");
    Strings shown = framesDuring(2.5);
    // Drops bomb pictures, such as the alert picture that may still show when recording starts.
    // The 14 explosion pictures must then appear in order, and a second run would make the list
    // longer.
    std::erase_if(shown, [](const std::string& n) { return n.rfind("explode_", 0) != 0; });
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(frameName(*bomb), "explode_13.png");
    EXPECT_EQ(bomb->getNumberOfRunningActions(), 0u);
}

TEST_F(BomberBlockTest, RestoredBombPopsNoMoreAndAlertsAtOnceOnlyFromThreeDown) {
    struct Case {
        int countdown;
        bool alerting;
    };
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{9, false}}) {
        SCOPED_TRACE(c.countdown);
        // Each case reuses the same bomb, so the reset must undo the alert of the case before. On
        // the first pass it runs on a bomb that was not armed yet.
        bomb->resetBomber();
        bomb->handleActiveBomber({5, 5}, c.countdown);
        // Called with no time since arming, so the pop-in is still at its small starting scale.
        // The restore has to set full size at once.
        bomb->handleStateLoadGame();
        EXPECT_FLOAT_EQ(bomb->getScale(), fullScale());
        EXPECT_EQ(pulses(), c.alerting);
        // The pulse check above let 0.6 s pass; a pop-in still running would have changed the
        // scale by now.
        EXPECT_FLOAT_EQ(bomb->getScale(), fullScale()) << "no pop-in after the restore";
    }
    // One restored with 4 starts to pulse on its next step.
    bomb->resetBomber();
    bomb->handleActiveBomber({5, 5}, 4);
    bomb->handleStateLoadGame();
    bomb->handleIndexBomber();
    EXPECT_TRUE(pulses());
}

TEST_F(BomberBlockTest, ClearedBombGoesBackToIdleAndStaysInItsParent) {
    armSettled(4);
    bomb->handleIndexBomber();  // 3: alerting while it is cleared
    advance(0.2);
    // These three values are set by hand as the state of a brick about to be cleared. The end of
    // the test expects them back at false, false and 0.
    bomb->setIsDie(true);
    bomb->setIsEnableDie(true);
    bomb->setIndexDie(2);
    bomb->handleDestoyBrick();
    advance(0.2);
    EXPECT_LT(bomb->getScale(), fullScale()) << "shrinking like a brick";
    advance(0.5);

    // The bomb keeps its parent, so it can be armed again without being added to the layer anew.
    EXPECT_EQ(bomb->getParent(), runningLayer());
    EXPECT_FALSE(bomb->getIsActive());
    EXPECT_FALSE(bomb->getIsDie());
    EXPECT_FALSE(bomb->getIsEnableDie());
    EXPECT_EQ(bomb->getIndexDie(), 0);
    EXPECT_EQ(bomb->getIndexValueBomber(), 9);
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(bomb->getPosition(), (eng::Vec2{-1000, -10000}));
    EXPECT_EQ(bomb->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(bomb->getScale(), fullScale());
}

TEST_F(BomberBlockTest, ReArmingAReusedBombShowsTheCalmPictureAndTheNewCountdown) {
    armSettled(4);
    bomb->handleIndexBomber();  // 3, alerting
    advance(0.2);
    // Makes sure the reset happens in the middle of a pulse. If bomb_0 were showing already, the
    // calm picture expected below would prove nothing.
    ASSERT_NE(frameName(*bomb), "bomb_0.png");
    bomb->resetBomber();
    bomb->handleActiveBomber({7, 1}, 9);
    EXPECT_EQ(frameName(*bomb), "bomb_0.png");
    EXPECT_TRUE(bomb->getCountdownLabel()->isVisible());
    EXPECT_EQ(bomb->getCountdownLabel()->getString(), "9");
    advance(1.0);
    EXPECT_EQ(frameName(*bomb), "bomb_0.png");
    EXPECT_FLOAT_EQ(bomb->getScale(), fullScale());
}

TEST_F(BomberBlockTest, ABombResetAfterItsExplosionIsWholeAgain) {
    // With a countdown of 1 the very next step explodes the bomb, and 1.5 s is enough to reach the
    // last explosion picture.
    armSettled(1);
    bomb->handleIndexBomber();
    advance(1.5);
    ASSERT_EQ(frameName(*bomb), "explode_13.png");
    bomb->resetBomber();
    bomb->handleActiveBomber({0, 0}, 9);
    advance(0.8);
    EXPECT_EQ(frameName(*bomb), "bomb_0.png");
    EXPECT_TRUE(bomb->getCountdownLabel()->isVisible());
    // Content width times scale is the width on the board, so this checks the picture's size and
    // the scale together.
    EXPECT_FLOAT_EQ(bomb->getContentSize().x * bomb->getScale(), 70.0f) << "70 units wide again";
}

}  // namespace
}  // namespace tessellon
