/*
 * Checks one-shot call backs scheduled on nodes: the frame in which they run, replacement and
 * cancelling by key, and what becomes of them when their node leaves the stage or is destroyed.
 * Time moves only through the fixture's fixed steps, so delays turn into exact frame numbers, and
 * the lambdas record the frame in which they ran.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "support/StageFixture.h"

namespace {

using eng::CallFunc;
using eng::DelayTime;
using eng::Director;
using eng::Node;
using eng::RefPtr;
using eng::Scene;
using eng::Sequence;
using eng::WeakPtr;

constexpr double kFrame = eng_test::kStageFrame;

using Scheduling = eng_test::StageFixture;

// The expected frame is the delay times 60, rounded up, and at least 1: 0.14 s is 8.4 frames and
// so runs in frame 9. Delays that fall on a frame, such as 0.25 s at 15, must not slip to the next
// through rounding of the summed time.
TEST_F(Scheduling, OnceAfterADelayRunsInTheFirstFrameAtOrAfterIt) {
    struct Case {
        double delay;
        std::uint64_t frame;
    };
    const std::vector<Case> cases{{0.0, 1},   {kFrame, 1}, {0.02, 2}, {0.14, 9},
                                  {0.25, 15}, {0.5, 30},   {2.0, 120}};
    RefPtr<Node> node = addNode();
    // Sized before the lambdas capture it, and each list holds every run, so a call back that ran
    // twice would show as two entries.
    std::vector<std::vector<std::uint64_t>> ranAt(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        node->scheduleOnce([&ranAt, i] { ranAt[i].push_back(frameNow()); }, cases[i].delay,
                           std::to_string(i));
    advance(130);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ranAt[i], std::vector<std::uint64_t>{cases[i].frame}) << "delay " << cases[i].delay;
    EXPECT_EQ(Director::shared().scheduler().size(), 0u);
}

TEST_F(Scheduling, SchedulingAgainUnderTheSameKeyReplacesTheEarlierCallBack) {
    RefPtr<Node> node = addNode();
    std::vector<std::string> ran;
    node->scheduleOnce([&] { ran.push_back("first"); }, 0.1, "tick");
    advance(3);
    node->scheduleOnce([&] { ran.push_back("second"); }, 0.1, "tick");
    EXPECT_TRUE(node->isScheduled("tick"));
    // Frame 8: the first call back would have run in frame 6. The second counts its 6 frames from
    // frame 3 and runs in frame 9.
    advance(5);
    EXPECT_TRUE(ran.empty());
    advance(1);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(Scheduling, CancelOneKeyOrEveryCallBackOfANode) {
    RefPtr<Node> a = addNode(), b = addNode();
    std::vector<std::string> ran;
    a->scheduleOnce([&] { ran.push_back("a1"); }, 0.1, "one");
    a->scheduleOnce([&] { ran.push_back("a2"); }, 0.1, "two");
    // Keys belong to a node: `b` uses the same two names as `a`, and cancelling on one node must
    // not touch the other's.
    b->scheduleOnce([&] { ran.push_back("b1"); }, 0.1, "one");
    b->scheduleOnce([&] { ran.push_back("b2"); }, 0.2, "two");
    advance(2);
    a->unschedule("one");
    b->unscheduleAllCallbacks();
    EXPECT_FALSE(a->isScheduled("one"));
    EXPECT_TRUE(a->isScheduled("two"));
    EXPECT_FALSE(b->isScheduled("one"));
    advance(20);
    EXPECT_EQ(ran, std::vector<std::string>{"a2"});
}

// Both call backs fall due in frame 6, and the one scheduled first runs first. The scheduler
// therefore has to notice a cancellation even for a call back already due in the frame it is
// working through.
TEST_F(Scheduling, CancellingInsideACallBackStopsLaterOnesOfTheSameFrame) {
    RefPtr<Node> a = addNode(), b = addNode();
    std::vector<std::string> ran;
    a->scheduleOnce(
        [&] {
            ran.push_back("a");
            b->unscheduleAllCallbacks();
        },
        0.1, "first");
    b->scheduleOnce([&] { ran.push_back("b"); }, 0.1, "second");
    advance(10);
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

TEST_F(Scheduling, ACallBackScheduledDuringAFrameCountsFromTheNextFrame) {
    // Scheduled inside a scheduled call back or inside an action's call back, which runs
    // earlier in the same frame: either way the delay starts with the following frame.
    RefPtr<Node> node = addNode();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runAndFired;
    auto scheduleFrom = [&](const std::string& key, double delay) {
        // Read now and captured by value, so the pair holds the frame of scheduling beside the
        // frame of running.
        const std::uint64_t runFrame = frameNow();
        node->scheduleOnce([&runAndFired, runFrame] { runAndFired.emplace_back(runFrame, frameNow()); },
                           delay, key);
    };
    node->scheduleOnce([&] { scheduleFrom("nested zero", 0.0); }, 0.05, "outer zero");
    node->scheduleOnce([&] { scheduleFrom("nested", 0.14); }, 0.1, "outer");
    node->runAction(Sequence::create(
        {DelayTime::create(0.2), CallFunc::create([&] { scheduleFrom("from action", 0.14); })}));
    advance(40);
    // The outer ones run in frames 3, 6 and 12. A delay of zero then means the next frame, 4, and
    // 0.14 s means 9 frames more: 15 and 21.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{3, 4}, {6, 15}, {12, 21}};
    EXPECT_EQ(runAndFired, expected);
}

TEST_F(Scheduling, CallBacksOfADestroyedNodeNeverRun) {
    int ran = 0;
    // Removed, with cleanup, by a call back that runs just before its own in the same frame.
    RefPtr<Node> remover = addNode();
    RefPtr<Node> removed = addNode();
    // The raw pointer avoids a reference that would keep the node alive past its removal.
    remover->scheduleOnce([&, raw = removed.get()] { raw->removeFromParent(); }, 0.1, "remove");
    removed->scheduleOnce([&] { ++ran; }, 0.1, "same frame");
    // Dropped without cleanup: destruction alone has to cancel.
    RefPtr<Node> dropped = addNode();
    dropped->scheduleOnce([&] { ++ran; }, 0.3, "later");
    // Never on the stage.
    RefPtr<Node> offStage = Node::create();
    offStage->scheduleOnce([&] { ++ran; }, 0.0, "never");
    const WeakPtr<Node> weakRemoved(removed), weakDropped(dropped);
    // With the test's reference gone, the scene is the last owner, so the removal in frame 6
    // destroys the node in the middle of the scheduler's run.
    removed.reset();
    offStage.reset();
    advance(10);
    EXPECT_FALSE(weakRemoved);
    scene->removeChild(dropped.get(), false);
    dropped.reset();
    EXPECT_FALSE(weakDropped);
    // Frame 40 lies well past the dropped node's 0.3 s, which would have been frame 18.
    advance(30);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Director::shared().scheduler().size(), 0u);
}

TEST_F(Scheduling, CallBacksOfANodeOffTheStageDoNotCountDown) {
    RefPtr<Node> node = Node::create();
    // Zero stands for "not run yet"; a run would store a frame number above 20.
    std::uint64_t ranAt = 0;
    node->scheduleOnce([&] { ranAt = frameNow(); }, 0.1, "wait");
    advance(20);
    EXPECT_EQ(ranAt, 0u);
    scene->addChild(node);
    advance(3);
    // Without cleanup the call back stays with the node and keeps the 3 frames already counted.
    node->removeFromParent(false);
    advance(20);
    EXPECT_EQ(ranAt, 0u);
    EXPECT_TRUE(node->isScheduled("wait"));
    scene->addChild(node);
    advance(3);
    // 20 frames off the stage, 3 on it, 20 off and 3 on: the sixth frame on the stage, which
    // completes the 0.1 s, is frame 46.
    EXPECT_EQ(ranAt, 46u);
}

}  // namespace
