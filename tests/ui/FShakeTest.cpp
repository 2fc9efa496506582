// The shake: a fresh offset every frame within the strength, never adding up, and the node
// back at rest when it ends, whatever else moves it meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/random/Random.h"
#include "ui/FShake.h"

namespace tessellon {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Adding an offset to a position and taking it off again can leave a small float error, so most
// position checks allow this much.
constexpr float kRounding = 1e-4f;

// Moves its node by a fixed velocity from wherever the node is, as a finger drag would.
class Drift : public eng::ActionInterval {
  public:
    static eng::RefPtr<Drift> create(double duration, eng::Vec2 velocity) {
        return eng::RefPtr<Drift>(new Drift(duration, velocity));
    }
    void step(double dt) override {
        // Moves on from the current position rather than from a remembered start, so it also
        // carries along whatever offset the shake has put on the node.
        target_->setPosition(target_->getPosition() + velocity_ * static_cast<float>(dt));
        ActionInterval::step(dt);
    }
    // Empty because the movement needs the frame's dt, which step() has, and not the elapsed
    // fraction.
    void update(float) override {}
    eng::RefPtr<eng::Action> clone() const override { return create(duration_, velocity_); }

  private:
    Drift(double duration, eng::Vec2 velocity) : ActionInterval(duration), velocity_(velocity) {}
    eng::Vec2 velocity_;
};

class FShakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::shared().reset();
        eng::Director::shared().setView(eng::HeadlessView::create("shake", {480, 800}));
        scene_ = eng::Scene::create();
        eng::Director::shared().runWithScene(scene_);
        // One frame passes here, so the frames a test counts begin after the scene's first.
        step();
    }
    void TearDown() override { eng::Director::shared().reset(); }

    static void step() { eng::Director::shared().step(kFrame); }

    eng::RefPtr<eng::Node> addNode(eng::Vec2 at) {
        auto node = eng::Node::create();
        node->setPosition(at);
        scene_->addChild(node);
        return node;
    }

    // Runs the shake on a node at `rest` and records its position after every frame until
    // `frames` have passed.
    std::vector<eng::Vec2> positionsUnder(eng::RefPtr<eng::Action> shake, eng::Vec2 rest, int frames) {
        // Each call adds a new node, so runs within one test do not disturb each other. The first
        // entry is the position after one frame, not the rest position.
        auto node = addNode(rest);
        node->runAction(shake);
        std::vector<eng::Vec2> seen;
        for (int i = 0; i < frames; ++i) {
            step();
            seen.push_back(node->getPosition());
        }
        return seen;
    }

    eng::RefPtr<eng::Scene> scene_;
};

TEST_F(FShakeTest, StrengthZeroNeverMovesTheNode) {
    const eng::Vec2 rest{100, 200};
    // 40 frames are about 0.67 s, so the check covers the half second of shaking and ten frames
    // after it.
    for (eng::Vec2 p : positionsUnder(FShake::actionWithDuration(0.5f, 0.0f), rest, 40)) EXPECT_EQ(p, rest);
}

TEST_F(FShakeTest, OffsetsStayWithinTheStrengthOnEachAxisAndTheNodeEndsAtRest) {
    struct Case {
        float x, y;
    };
    // The fixed seed makes the check on the widest offsets below give the same result on every
    // run.
    eng::Random::seed(7);
    for (const Case& c : {Case{2.25f, 2.25f}, Case{6.0f, 0.5f}, Case{0.0f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        const eng::Vec2 rest{240, 400};
        const auto seen = positionsUnder(FShake::actionWithDuration(0.5f, c.x, c.y), rest, 40);
        float widestX = 0, widestY = 0;
        // Entries 0 to 28 are the first 29 frames. The 30th, entry 29, reaches 30/60 = 0.5 s and
        // must already show the node at rest.
        for (std::size_t i = 0; i < 29; ++i) {  // the frames within the half second
            const eng::Vec2 d = seen[i] - rest;
            EXPECT_LE(std::fabs(d.x), c.x + kRounding);
            EXPECT_LE(std::fabs(d.y), c.y + kRounding);
            widestX = std::max(widestX, std::fabs(d.x));
            widestY = std::max(widestY, std::fabs(d.y));
        }
        // It trembles over the whole rectangle, not a corner of it.
        EXPECT_GE(widestX, c.x * 0.7f);
        // Each axis is measured against its own strength: 6.0 by 0.5 asks for at least 4.2 across
        // and 0.35 up, so one strength used for both axes would fail.
        EXPECT_GE(widestY, c.y * 0.7f);
        for (std::size_t i = 29; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].x, rest.x, kRounding);
            EXPECT_NEAR(seen[i].y, rest.y, kRounding);
        }
    }
}

TEST_F(FShakeTest, MovementGivenByAnotherActionSurvivesTheShake) {
    const eng::Vec2 velocity{120, -60};
    auto shaken = addNode({0, 0});
    // The calm node gets the same drift without the shake, so the difference between the two
    // positions is the shake's offset alone.
    auto calm = addNode({0, 0});
    shaken->runAction(Drift::create(0.5, velocity));
    shaken->runAction(FShake::actionWithDuration(0.5f, 2.25f));
    calm->runAction(Drift::create(0.5, velocity));
    for (int i = 0; i < 40; ++i) {
        step();
        const eng::Vec2 d = shaken->getPosition() - calm->getPosition();
        EXPECT_LE(std::fabs(d.x), 2.25f + kRounding) << i;
        EXPECT_LE(std::fabs(d.y), 2.25f + kRounding) << i;
    }
    EXPECT_NEAR(shaken->getPositionX(), calm->getPositionX(), kRounding);
    EXPECT_NEAR(shaken->getPositionY(), calm->getPositionY(), kRounding);
    // 120 units a second for 0.5 s make 60, which proves that the drift really ran; two nodes
    // standing still would pass the comparisons above.
    EXPECT_NEAR(calm->getPositionX(), 60.0f, 0.01f);
}

TEST_F(FShakeTest, EachStepDrawsTheXOffsetThenTheYOffset) {
    const eng::Vec2 rest{50, 60};
    eng::Random::seed(31);
    // Declarators are evaluated from left to right, so these lines draw x before y. Seeding again
    // with 31 makes the shake meet the same numbers, and the different ranges expose a swapped
    // order.
    const float x1 = fgRangeRand(-2.0f, 2.0f), y1 = fgRangeRand(-5.0f, 5.0f);
    const float x2 = fgRangeRand(-2.0f, 2.0f), y2 = fgRangeRand(-5.0f, 5.0f);
    eng::Random::seed(31);
    const auto seen = positionsUnder(FShake::actionWithDuration(0.5f, 2.0f, 5.0f), rest, 2);
    EXPECT_EQ(seen[0], rest + eng::Vec2(x1, y1));
    // The second position comes after the first offset was taken off, so it is compared with a
    // tolerance, while the first must match exactly.
    EXPECT_NEAR(seen[1].x, rest.x + x2, kRounding);
    EXPECT_NEAR(seen[1].y, rest.y + y2, kRounding);
}

TEST_F(FShakeTest, OneStrengthMeansTheSameOnBothAxesAndACloneShakesAlike) {
    const eng::Vec2 rest{50, 60};
    auto shakeFrom = [&](unsigned seed, eng::RefPtr<eng::Action> shake) {
        // Seeding inside the helper gives both sides of a comparison the same random numbers,
        // whichever is evaluated first.
        eng::Random::seed(seed);
        return positionsUnder(std::move(shake), rest, 35);
    };
    EXPECT_EQ(shakeFrom(2024, FShake::actionWithDuration(0.5f, 2.25f)),
              shakeFrom(2024, FShake::actionWithDuration(0.5f, 2.25f, 2.25f)));
    // The strengths differ, so a clone that lost or swapped one of them would move differently.
    EXPECT_EQ(shakeFrom(5, FShake::actionWithDuration(0.5f, 1.0f, 4.0f)->clone()),
              shakeFrom(5, FShake::actionWithDuration(0.5f, 1.0f, 4.0f)));
}

TEST_F(FShakeTest, RangeRandomCoversLowToHigh) {
    eng::Random::seed(99);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 5000; ++i) {
        const float v = fgRangeRand(-2.25f, 2.25f);
        ASSERT_GE(v, -2.25f);
        ASSERT_LE(v, 2.25f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Each end band is 0.05 of a range 4.5 wide, about 1.1 %, so an even spread puts some 55 of
    // the 5000 draws in it.
    EXPECT_LT(lowest, -2.2f);
    EXPECT_GT(highest, 2.2f);
}

}  // namespace
}  // namespace tessellon
