/*
 * Runs the engine's actions on a simulated stage and checks the exact frame in which each value is
 * written or call back runs. Tests put a node on the fixture's scene, give it actions, and call
 * advance to step whole frames; frameNow then tells which frame is current, also from inside a
 * call back. Most expectations are therefore frame numbers worked out from durations at 60 frames
 * a second, and final values are compared for equality, not closeness. The later groups stop,
 * detach or destroy nodes while their actions run, then check that nothing more is written or
 * called. Director, its action manager and its scheduler are shared objects, so what a test leaves
 * in them is part of what is tested.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "support/StageFixture.h"

namespace {

using eng::Action;
using eng::ActionInterval;
using eng::Animate;
using eng::Animation;
using eng::CallFunc;
using eng::DelayTime;
using eng::Director;
using eng::EaseElasticOut;
using eng::EaseSineIn;
using eng::EaseSineOut;
using eng::FadeTo;
using eng::MoveBy;
using eng::MoveTo;
using eng::Node;
using eng::RefPtr;
using eng::RemoveSelf;
using eng::Repeat;
using eng::RepeatForever;
using eng::RotateBy;
using eng::ScaleTo;
using eng::Scene;
using eng::Sequence;
using eng::Spawn;
using eng::Sprite;
using eng::SpriteFrame;
using eng::Texture;
using eng::Vec2;
using eng::WeakPtr;

// One step of the stage, 1/60 s. A duration ends in the first frame whose total time reaches it:
// 0.1 s is exactly 6 frames, while 0.14 s is 8.4 frames and so ends in frame 9.
constexpr double kFrame = eng_test::kStageFrame;

using StageTest = eng_test::StageFixture;

// The empty classes only group the tests under a name; the stage and its helpers come from the
// shared fixture.
class ActionTiming : public StageTest {};
class Easing : public StageTest {};
class CompositeAction : public StageTest {};
class StoppingActions : public StageTest {};
class FrameAnimation : public StageTest {};

TEST_F(ActionTiming, DelayedCallBackRunsInTheFirstFrameAtOrAfterTheDelay) {
    struct Case {
        double delay;
        std::uint64_t frame;
    };
    // A delay of 0 still gives frame 1, because a new action gets its first step in the next
    // frame. The delays of 0.1, 0.25 and 0.5 s fall exactly on a frame edge, so a small rounding
    // error in the summed time would show up as one frame too many.
    const std::vector<Case> cases{{0.0, 1},   {kFrame, 1}, {0.1, 6},  {0.14, 9},
                                  {0.25, 15}, {0.5, 30},   {1.0, 60}, {2.5, 150}};
    // A list for each case, not a single number, so that a call back which runs twice or not at
    // all fails the comparison too.
    std::vector<std::vector<std::uint64_t>> ranAt(cases.size());
    RefPtr<Node> node = addNode();
    for (std::size_t i = 0; i < cases.size(); ++i)
        node->runAction(Sequence::create({DelayTime::create(cases[i].delay), CallFunc::create([&ranAt, i] {
                                              ranAt[i].push_back(frameNow());
                                          })}));
    // Goes well past the longest delay, which is due in frame 150, so a late second call would
    // still be recorded.
    advance(200);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ranAt[i], std::vector<std::uint64_t>{cases[i].frame}) << "delay " << cases[i].delay;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, IntervalActionsWriteTheirFinalValueExactlyOnFrameFifteenOfAQuarterSecond) {
    struct Case {
        const char* name;
        // A factory, so that the action is built only when its case runs, on a node of its own.
        std::function<RefPtr<Action>()> make;
        std::function<float(const Node&)> read;
        float end;
    };
    // The relative move ends at -30 because the node starts at x = 10. The scale is read on the y
    // axis, which shows that a single factor also reaches that axis.
    const std::vector<Case> cases{
        {"MoveTo",
         [] {
             return MoveTo::create(0.25, {130, 7});
         },
         [](const Node& n) { return n.getPositionX(); }, 130.0f},
        {"MoveBy",
         [] {
             return MoveBy::create(0.25, {-40, 0});
         },
         [](const Node& n) { return n.getPositionX(); }, -30.0f},
        {"ScaleTo", [] { return ScaleTo::create(0.25, 3.0f); }, [](const Node& n) { return n.getScaleY(); },
         3.0f},
        {"FadeTo", [] { return FadeTo::create(0.25, 0); },
         [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 0.0f},
        {"RotateBy", [] { return RotateBy::create(0.25, 270.0f); },
         [](const Node& n) { return n.getRotation(); }, 270.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = addNode({10, 0});
        const float start = c.read(*node);
        node->runAction(c.make());
        // The frame counter runs on from case to case, so the length is measured from here and not
        // from zero.
        const std::uint64_t runFrame = frameNow();
        float previous = start;
        for (int i = 1; i < 15; ++i) {
            advance(1);
            const float v = c.read(*node);
            ASSERT_NE(v, c.end) << "final value already on frame " << i;
            // Strictly on the way from the start to the end.
            EXPECT_LT((v - previous) * (c.end - start), (c.end - start) * (c.end - start)) << "frame " << i;
            // Multiplying by the whole distance makes one check serve rising and falling values.
            // For MoveBy the distance is -40 and a frame changes x by about -2.67: the product is
            // about 107, which is above 0 (right direction) and below 1600 (less than the whole
            // way in one frame).
            EXPECT_GT((v - previous) * (c.end - start), 0.0f) << "frame " << i;
            previous = v;
        }
        advance(1);
        EXPECT_EQ(frameNow() - runFrame, 15u);
        EXPECT_EQ(c.read(*node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // A finished action must not write again, so the value has to survive some further frames.
        advance(5);
        EXPECT_EQ(c.read(*node), c.end);
    }
}

TEST_F(ActionTiming, AnActionRunDuringAFrameIsFirstSteppedInTheNextFrame) {
    // Run from an action's call back, from a scheduled call back, or from onEnter of a scene
    // that replaces the running one: the 0.14 s call back comes 9 frames after that frame.
    struct Entering : Node {
        std::function<void(Node&)> onEntered;
        void onEnter() override {
            // The base class enters first, so the hook works on a node that has completed its own
            // entering.
            Node::onEnter();
            if (onEntered) onEntered(*this);
        }
    };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runAndFired;  // frame run, frame fired
    auto runDelayed = [&](Node& n) {
        // Copied into the call back below, so each firing is paired with the frame in which its
        // own delay was started, even when several are pending.
        const std::uint64_t runFrame = frameNow();
        n.runAction(Sequence::create({DelayTime::create(0.14), CallFunc::create([&runAndFired, runFrame] {
                                          runAndFired.emplace_back(runFrame, frameNow());
                                      })}));
    };
    RefPtr<Node> node = addNode();
    // Due in frame 3, so it does start a delayed call back on the old scene. That one would fire
    // in frame 12, but the scene is replaced before then.
    node->runAction(
        Sequence::create({DelayTime::create(0.05), CallFunc::create([&] { runDelayed(*node); })}));
    // Due in frame 6, by which time the old scene is gone, so this one does not even start its
    // delay.
    node->scheduleOnce([&] { runDelayed(*node); }, 0.1, "later");
    advance(3);
    RefPtr<Scene> next = Scene::create();
    RefPtr<Entering> entering(new Entering);
    entering->onEntered = runDelayed;
    next->addChild(entering);
    // Requested after frame 3 and carried out in frame 4, where onEnter runs. That gives the pair
    // (4, 13) expected below.
    Director::shared().replaceScene(next);
    advance(40);
    ASSERT_EQ(runAndFired.size(), 1u) << "the old scene's work must die with it";
    EXPECT_EQ(runAndFired[0].first, 4u);
    EXPECT_EQ(runAndFired[0].second, 13u);

    // The same on a running scene, without replacement.
    runAndFired.clear();
    // The action and the scheduled call back are set up before the node is on the stage; their
    // time starts to count once it is added to the running scene.
    RefPtr<Node> other = Node::create();
    other->runAction(
        Sequence::create({DelayTime::create(0.05), CallFunc::create([&] { runDelayed(*other); })}));
    other->scheduleOnce([&] { runDelayed(*other); }, 0.1, "later");
    next->addChild(other);
    const std::uint64_t start = frameNow();
    advance(40);
    // One pair comes from the action, run 3 frames after the start, and one from the scheduler,
    // run 6 frames after it. Only the difference is compared, since both must wait the same 9
    // frames.
    ASSERT_EQ(runAndFired.size(), 2u);
    for (const auto& [run, fired] : runAndFired) EXPECT_EQ(fired - run, 9u) << "run in frame " << run - start;
}

TEST_F(Easing, ReachesTheTargetExactlyAndFollowsItsCurve) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(RefPtr<ActionInterval>)> wrap;
        int probeFrame;  // of 30
        float probeFraction;
    };
    // The fractions come from the curves at t = probeFrame / 30. Sine-in at 0.5 is 1 - cos(45°) =
    // 0.29289, sine-out at 0.5 is sin(45°) = 0.70711, and at 1/3 it is sin(30°) = 0.5. Elastic-out
    // with period 0.4 is 1 + 2^(-10t) · sin((t - 0.1) · 2π / 0.4): at t = 0.2 the sine is 1 and
    // the result 1 + 1/4, at t = 0.6 the sine is 1 again and the result 1 + 1/64.
    const std::vector<Case> cases{
        {"sine-in", [](RefPtr<ActionInterval> a) { return EaseSineIn::create(std::move(a)); }, 15, 0.29289f},
        {"sine-out", [](RefPtr<ActionInterval> a) { return EaseSineOut::create(std::move(a)); }, 15,
         0.70711f},
        {"sine-out early", [](RefPtr<ActionInterval> a) { return EaseSineOut::create(std::move(a)); }, 10,
         0.5f},
        {"elastic-out 0.4",
         [](RefPtr<ActionInterval> a) { return EaseElasticOut::create(std::move(a), 0.4f); }, 6, 1.25f},
        {"elastic-out 0.4 settling",
         [](RefPtr<ActionInterval> a) { return EaseElasticOut::create(std::move(a), 0.4f); }, 18, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = addNode({0, 50});
        // Starting from x = 0 makes the position simply 200 times the eased fraction, so the first
        // elastic probe expects x = 250, beyond the target.
        node->runAction(c.wrap(MoveTo::create(0.5, {200, 50})));
        advance(c.probeFrame);
        EXPECT_NEAR(node->getPositionX(), 200.0f * c.probeFraction, 0.01f);
        advance(30 - c.probeFrame);
        // No tolerance here: a curve that lands only near 1 at its end would leave the node
        // slightly off its target.
        EXPECT_EQ(node->getPosition(), (Vec2{200, 50}));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Easing, ElasticOutOvershootsBeforeSettling) {
    RefPtr<Node> node = addNode();
    node->runAction(EaseElasticOut::create(ScaleTo::create(0.5, 2.0f), 0.4f));
    float highest = 0.0f;
    // Stops one frame short of the end, so the peak is taken from the curve alone. From a scale of
    // 1, frame 6 gives 2.25, already more than the 2.2 asked for.
    for (int i = 0; i < 29; ++i) {
        advance(1);
        highest = std::max(highest, node->getScale());
    }
    EXPECT_GT(highest, 2.2f);
    advance(1);
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(CompositeAction, SequenceCallBacksRunInTheFrameOfThePreviousFinalValue) {
    struct Seen {
        std::string what;
        std::uint64_t frame;
        float x;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    RefPtr<Node> node = addNode();
    auto note = [&](std::string what) {
        // The label is copied because the parameter is gone when the call back runs; the list and
        // the node are referenced, as both outlive the sequence.
        return CallFunc::create([&seen, &node, what] {
            seen.push_back({what, frameNow(), node->getPositionX()});
        });
    };
    // The parts end at 0.25, 0.39 and 0.49 s after the start, which is 15, 23.4 and 29.4 frames
    // and so frames 15, 24 and 30. A call back takes no time and runs in the frame in which the
    // part before it ends, after that part has written its last value; hence x is exactly 60 at
    // "moved".
    node->runAction(Sequence::create({note("start"), MoveBy::create(0.25, {60, 0}), note("moved"),
                                      DelayTime::create(0.14), note("waited"), MoveTo::create(0.1, {0, 0}),
                                      note("back")}));
    advance(40);
    const std::vector<Seen> expected{{"start", 1, 0}, {"moved", 15, 60}, {"waited", 24, 60}, {"back", 30, 0}};
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, expected[i].what);
        EXPECT_EQ(seen[i].frame, expected[i].frame) << seen[i].what;
        EXPECT_EQ(seen[i].x, expected[i].x) << seen[i].what;
    }
}

TEST_F(CompositeAction, SpawnRunsTogetherAndEndsWithItsLongestAction) {
    RefPtr<Node> node = addNode();
    // Zero stands for not yet called; the first possible frame is 1.
    std::uint64_t doneAt = 0;
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.25, {60, 0}), FadeTo::create(0.5, 0), ScaleTo::create(0.1, 2.0f)}),
         CallFunc::create([&] { doneAt = frameNow(); })}));
    // Frame 6 ends the 0.1 s scale while the move and the fade are still under way.
    advance(6);
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_GT(node->getPositionX(), 0.0f);
    // Frame 15 ends the move and is the middle of the fade, so the opacity has to lie around half
    // of its full value.
    advance(9);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_GT(node->getOpacity(), 100);
    EXPECT_LT(node->getOpacity(), 155);
    // Frame 29, one before the end: the sequence may not go on although two of the three spawned
    // actions ended long ago.
    advance(14);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_EQ(doneAt, 0u);
    advance(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(doneAt, 30u);
}

TEST_F(CompositeAction, RepeatForeverKeepsGoingWithoutDrift) {
    RefPtr<Node> node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.25, {60, 0}), MoveBy::create(0.25, {-60, 0})})));
    // 1200 frames, or 20 s. Each turning point falls exactly on a frame edge, so rounding errors
    // that added up over the rounds would sooner or later move one to the next frame and fail the
    // exact comparison.
    for (int cycle = 0; cycle < 40; ++cycle) {
        advance(15);
        ASSERT_EQ(node->getPositionX(), 60.0f) << "cycle " << cycle;
        advance(15);
        ASSERT_EQ(node->getPositionX(), 0.0f) << "cycle " << cycle;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeAction, RepeatsCarryLeftOverTimeIntoTheNextRound) {
    // Rounds of 0.14 s end at 0.14, 0.28, 0.42, 0.56 s: frames 9, 17, 26, 34, not every 9th.
    std::vector<std::uint64_t> forever, counted;
    RefPtr<Node> node = addNode();
    node->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.14), CallFunc::create([&] { forever.push_back(frameNow()); })})));
    // The counted repeat must keep the same rhythm as the endless one. Adding 1000 marks the entry
    // made after the repeat: 1026 means the sequence went on in frame 26, the same frame that
    // ended the third round.
    node->runAction(Sequence::create(
        {Repeat::create(Sequence::create({DelayTime::create(0.14),
                                          CallFunc::create([&] { counted.push_back(frameNow()); })}),
                        3),
         CallFunc::create([&] { counted.push_back(1000 + frameNow()); })}));
    // Long enough for four rounds but not for the fifth, due at 0.70 s in frame 42. If each round
    // started afresh on a frame edge, the list would be 9, 18, 27, 36 instead.
    advance(36);
    EXPECT_EQ(forever, (std::vector<std::uint64_t>{9, 17, 26, 34}));
    EXPECT_EQ(counted, (std::vector<std::uint64_t>{9, 17, 26, 1026}));
}

TEST_F(CompositeAction, WrappersAroundNothingOnlyTakeNoTime) {
    RefPtr<Node> node = addNode({5, 5});
    std::vector<std::uint64_t> done;
    auto record = [&] { return CallFunc::create([&] { done.push_back(frameNow()); }); };
    node->runAction(Sequence::create({EaseSineOut::create(nullptr), record()}));
    node->runAction(Sequence::create({Repeat::create(nullptr, 3), record()}));
    node->runAction(
        Sequence::create({Sequence::create({nullptr, nullptr}), Spawn::create({nullptr}), record()}));
    // A round here has no length, so a repeat that tried to use up the frame's time with such
    // rounds would never return from its first step.
    node->runAction(RepeatForever::create(nullptr));
    // Copies a wrapper that holds no inner action, since cloning has to cope with null as well.
    node->runAction(EaseElasticOut::create(nullptr)->clone());
    advance(3);
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 1, 1}));
    EXPECT_EQ(node->getPosition(), (Vec2{5, 5}));
    // The endless repeat is the one left: having nothing to repeat does not make it finish.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(StoppingActions, StopAllFreezesASequenceAndItsCallBackNeverRuns) {
    RefPtr<Node> node = addNode();
    bool called = false;
    node->runAction(
        Sequence::create({MoveBy::create(0.25, {60, 0}), CallFunc::create([&] { called = true; })}));
    advance(5);
    const float x = node->getPositionX();
    EXPECT_GT(x, 0.0f);
    node->stopAllActions();
    // Far beyond frame 15, where the move would have ended and the call back would have run.
    advance(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(StoppingActions, ACallBackThatStopsItsNodeEndsTheSequenceAtOnce) {
    RefPtr<Node> node = addNode();
    int later = 0;
    // The call back stops the very sequence that is being stepped. The next call back takes no
    // time and would run in the same step, so the sequence has to notice the stop before it goes
    // on to its next part.
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }),
                                      CallFunc::create([&] { ++later; }), MoveBy::create(0.1, {5, 5})}));
    // A second action on the same node, due in frame 3; stopping all of them in frame 1 must cover
    // it too.
    node->runAction(Sequence::create({DelayTime::create(0.05), CallFunc::create([&] { ++later; })}));
    advance(10);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
}

TEST_F(StoppingActions, StopOneActionByHandleOrTag) {
    RefPtr<Node> node = addNode();
    // The returned raw pointer serves as the handle for stopAction. It is used below while the
    // move, which lasts 30 frames, is still running.
    Action* move = node->runAction(MoveBy::create(0.5, {60, 0}));
    RefPtr<Action> fade = FadeTo::create(0.5, 0);
    fade->setTag(7);
    node->runAction(fade);
    node->runAction(ScaleTo::create(0.5, 2.0f));
    advance(3);
    node->stopAction(move);
    node->stopActionByTag(7);
    const Vec2 p = node->getPosition();
    const auto opacity = node->getOpacity();
    // Together with the 3 frames before, enough for the 30 frames of the scale. It has to reach 2,
    // which shows that stopping two actions leaves the third alone.
    advance(30);
    EXPECT_EQ(node->getPosition(), p);
    EXPECT_EQ(node->getOpacity(), opacity);
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(StoppingActions, ActionsOfANodeOffTheStageWaitWhereTheyAre) {
    RefPtr<Node> node = addNode();
    node->runAction(MoveBy::create(0.5, {60, 0}));
    advance(15);
    // Without cleanup the node keeps its action but gets no steps. The move is half done at x =
    // 30, stays there for the 30 frames off the stage, and needs the other 15 frames after the
    // node is back.
    node->removeFromParent(false);
    advance(30);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    scene->addChild(node);
    advance(15);
    EXPECT_EQ(node->getPositionX(), 60.0f);

    // With cleanup, the action is gone for good.
    node->runAction(MoveBy::create(0.5, {60, 0}));
    node->removeFromParent(true);
    scene->addChild(node);
    advance(30);
    // Had the second move survived the removal, the node would now be at 120.
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(StoppingActions, ANodeMayRemoveItselfInsideItsOwnCallBack) {
    bool aliveDuringCallBack = false, ranAfterRemoval = false;
    WeakPtr<Node> weak;
    {
        RefPtr<Node> node = addNode();
        weak = node;
        // The call back gets a raw pointer and a weak one. A strong pointer in the capture would
        // itself hold the node, and the test could no longer tell whether the engine keeps it
        // alive during the call.
        Node* raw = node.get();
        node->runAction(Sequence::create({MoveBy::create(0.1, {10, 0}),
                                          CallFunc::create([&weak, raw, &aliveDuringCallBack] {
                                              // By now the test's own strong pointer is gone and
                                              // the scene gives up the node here, so only the
                                              // engine can still be holding it while the call back
                                              // finishes.
                                              raw->removeFromParent();
                                              // Still safe to touch for the rest of the call back.
                                              raw->setPosition(1, 1);
                                              aliveDuringCallBack = weak.get() == raw;
                                          }),
                                          CallFunc::create([&] { ranAfterRemoval = true; })}));
        // Due in frame 60, inside the 90 frames run below, so a scheduled call that outlived its
        // node would be noticed.
        node->scheduleOnce([&] { ranAfterRemoval = true; }, 1.0, "never");
    }
    RefPtr<Node> viaRemoveSelf = addNode();
    WeakPtr<Node> weakSelf(viaRemoveSelf);
    viaRemoveSelf->runAction(Sequence::create(
        {DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&] { ranAfterRemoval = true; })}));
    // Drops the test's reference, so that nothing here keeps the node alive once the action has
    // removed it.
    viaRemoveSelf.reset();
    advance(90);
    EXPECT_TRUE(aliveDuringCallBack);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(weakSelf);
    EXPECT_FALSE(ranAfterRemoval);
    EXPECT_TRUE(scene->getChildren().empty());
    // Both shared lists must be empty again; an entry left for a dead node would be carried along
    // by the Director.
    EXPECT_EQ(Director::shared().actionManager().size(), 0u);
    EXPECT_EQ(Director::shared().scheduler().size(), 0u);
}

TEST_F(StoppingActions, ACallBackMayDestroyItsParentAndSiblingsWithRunningActions) {
    RefPtr<Node> box = addNode();
    WeakPtr<Node> weakBox(box);
    std::vector<WeakPtr<Node>> children;
    int siblingSteps = 0;
    for (int i = 0; i < 4; ++i) {
        RefPtr<Node> child = Node::create();
        box->addChild(child);
        children.emplace_back(child);
        if (i == 1) {
            child->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] {
                                                   // Child 1 acts in frame 6. Removing the parent takes
                                                   // down the box, this child and its three siblings
                                                   // while the action manager is in the middle of
                                                   // stepping them.
                                                   Node* self = children[1].get();
                                                   self->getParent()->removeFromParent();
                                               })}));
        } else {
            // A delay of one frame makes each round last exactly one frame, so the counter goes up
            // once per sibling and frame.
            child->runAction(RepeatForever::create(
                Sequence::create({DelayTime::create(kFrame), CallFunc::create([&] { ++siblingSteps; })})));
        }
    }
    // The scene is now the box's owner, and the box owns the children, as the loop's own pointers
    // have ended. Removing the box is therefore enough to destroy all five nodes.
    box.reset();
    advance(6);
    EXPECT_FALSE(weakBox);
    for (const auto& c : children) EXPECT_FALSE(c);
    // Siblings stepped in frames 1 to 5, and the one before the remover also in frame 6.
    EXPECT_EQ(siblingSteps, 3 * 5 + 1);
    advance(5);
    EXPECT_EQ(siblingSteps, 16);
}

// A texture of three 10 × 10 frames side by side, told apart by their red channel.
RefPtr<Texture> stripTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_RGBA32);
    return Texture::createWithSurface(s);
}

// Cuts the strip into frames starting at x = 0, 10 and 20. The tests compare frame pointers, so
// they must use the same returned list for the animation and for the expectation.
std::vector<RefPtr<SpriteFrame>> stripFrames(const RefPtr<Texture>& texture) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(
            SpriteFrame::create(texture, {static_cast<float>(10 * i), 0, 10, 10}, false, {}, {10, 10}));
    return frames;
}

TEST_F(FrameAnimation, ShowsEachFrameForItsDelayInEveryLoopAndKeepsTheLast) {
    const RefPtr<Texture> texture = stripTexture();
    ASSERT_TRUE(texture);
    const auto frames = stripFrames(texture);
    // Starts on the last frame, so the very first step has to switch to frame 0; a sprite that is
    // not updated at once fails at n = 1.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frames[2].get());
    scene->addChild(sprite);
    bool finished = false;
    // Three frames of 0.1 s, two loops: 0.6 s, 36 frames.
    RefPtr<Animation> animation = Animation::create(frames, 0.1, 2);
    EXPECT_DOUBLE_EQ(Animate::create(animation)->getDuration(), 0.6);
    sprite->runAction(
        Sequence::create({Animate::create(animation), CallFunc::create([&] { finished = true; })}));
    for (int n = 1; n <= 45; ++n) {
        advance(1);
        // Frame i shows during [i·0.1 s, (i+1)·0.1 s) of each loop, that is 6 frames of 1/60 s.
        const std::size_t expected = n >= 36 ? 2 : static_cast<std::size_t>((n / 6) % 3);
        ASSERT_EQ(sprite->getSpriteFrame(), frames[expected].get()) << "frame " << n;
        ASSERT_EQ(finished, n >= 36) << "frame " << n;
    }
}

TEST_F(FrameAnimation, EmptyOrMisplacedAnimationsOnlyTakeTheirTime) {
    const RefPtr<Texture> texture = stripTexture();
    const auto frames = stripFrames(texture);
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frames[0].get());
    RefPtr<Node> plain = addNode();
    scene->addChild(sprite);
    std::vector<std::uint64_t> done;
    auto record = [&] { return CallFunc::create([&] { done.push_back(frameNow()); }); };
    // Three loops of no frames, no animation at all, and a frame list played zero times all have
    // length 0, so the next part of each sequence runs in frame 1.
    sprite->runAction(Sequence::create({Animate::create(Animation::create({}, 0.1, 3)), record()}));
    sprite->runAction(Sequence::create({Animate::create(nullptr), record()}));
    sprite->runAction(
        Sequence::create({Animate::create(Animation::create({nullptr, frames[1]}, 0.1, 0)), record()}));
    // A plain node has no picture to change, yet the animation takes its normal time: 3 frames of
    // 0.05 s are 0.15 s, which ends in frame 9.
    plain->runAction(Sequence::create({Animate::create(Animation::create(frames, 0.05, 1)), record()}));
    advance(10);
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 1, 1, 9}));
    // The animation with zero loops contained frames[1], and the sprite must not show it even for
    // a moment's end state.
    EXPECT_EQ(sprite->getSpriteFrame(), frames[0].get());
}

}  // namespace
