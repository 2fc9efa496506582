// A frame loop that sleeps while nothing moves: what the engine reports, and that a loop which
// trusts it keeps every timing of a loop that runs all frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/app/FramePacer.h"
#include "engine/audio/Audio.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "support/StageFixture.h"

namespace {

using eng::Director;
using eng::FramePacer;
using Clock = FramePacer::Clock;
constexpr double kFrame = eng_test::kStageFrame;
constexpr double kForever = std::numeric_limits<double>::infinity();

using IdleStage = eng_test::StageFixture;

Director& director() {
    return Director::shared();
}

TEST_F(IdleStage, TheEngineSaysWhenAFrameWouldChangeSomething) {
    advance(1);
    EXPECT_EQ(director().secondsUntilFrameNeeded(), kForever) << "a still stage needs no frame";

    struct Case {
        const char* what;
        std::function<void(eng::Node&)> start;
        double expected;
    };
    const std::vector<Case> cases{
        {"a running action",
         [](eng::Node& n) {
             n.runAction(eng::MoveBy::create(1.0, {10, 0}));
         },
         0.0},
        {"a callback due later", [](eng::Node& n) { n.scheduleOnce([] {}, 0.85, "later"); }, 0.85},
        {"a held touch",
         [](eng::Node&) {
             eng::RefPtr<eng::TouchListener> l = eng::TouchListener::create();
             l->onTouchBegan = [](eng::Touch&) { return true; };
             director().eventDispatcher().addTouchListener(l, 0);
             director().eventDispatcher().touchBegan(3, {5, 5});
         },
         0.0},
        {"posted work", [](eng::Node&) { eng::MainThreadQueue::shared().post([] {}); }, 0.0},
        {"a scene on its way", [](eng::Node&) { director().replaceScene(eng::Scene::create()); }, 0.0},
    };
    for (const Case& c : cases) {
        SetUp();
        advance(1);
        eng::RefPtr<eng::Node> node = addNode();
        c.start(*node);
        EXPECT_NEAR(director().secondsUntilFrameNeeded(), c.expected, 1e-9) << c.what;
        eng::MainThreadQueue::shared().clear();
        director().eventDispatcher().touchCancelled(3, {5, 5});
    }
}

TEST_F(IdleStage, ACallbackOffTheStageOrAfterAStopWaitsForever) {
    eng::RefPtr<eng::Node> loose = eng::Node::create();  // never added: its callbacks do not count down
    loose->scheduleOnce([] {}, 0.2, "never");
    advance(1);
    EXPECT_EQ(director().secondsUntilFrameNeeded(), kForever);
    addNode()->scheduleOnce([] {}, 0.2, "soon");
    director().stopAnimation();
    EXPECT_EQ(director().secondsUntilFrameNeeded(), kForever) << "a stopped director steps nothing";
}

// Runs the stage as a platform loop does, on a simulated clock: frames every 1/60 s while the
// engine needs them, otherwise one jump to the time it names (or to `input`, if earlier).
struct SimulatedLoop {
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    FramePacer pacer{now};
    int frames = 0;

    void frame() {
        director().step(pacer.beginFrame(now));
        ++frames;
    }
    // Runs until `until` seconds from the start; `input` is called once, at that time.
    void run(double until, std::optional<double> inputAt = {}, const std::function<void()>& input = {}) {
        const Clock::time_point start = now;
        const auto at = [&](double s) {
            return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
        };
        bool inputDone = !inputAt;
        while (now < at(until)) {
            frame();
            const double idle = director().secondsUntilFrameNeeded();
            if (FramePacer::shouldSleep(idle, kFrame)) {
                Clock::time_point wake =
                    std::isinf(idle)
                        ? at(until)
                        : now + std::chrono::milliseconds(static_cast<long>(std::ceil(idle * 1000)));
                const bool byInput = !inputDone && at(*inputAt) < wake;
                if (byInput) wake = at(*inputAt);
                now = wake;
                director().creditSleptTime(pacer.wake(now, kFrame));
                if (byInput) {
                    input();
                    inputDone = true;
                }
            } else {
                now = pacer.nextDeadline(now, kFrame);
            }
        }
    }
    double secondsSince(Clock::time_point t) const { return std::chrono::duration<double>(now - t).count(); }
};

TEST_F(IdleStage, ASleepingLoopRunsACallbackAtItsTimeWithAFewFrames) {
    advance(1);
    SimulatedLoop loop;
    const Clock::time_point start = loop.now;
    std::optional<double> ranAt;
    addNode()->scheduleOnce([&] { ranAt = loop.secondsSince(start); }, 0.85, "later");
    loop.run(2.0);
    ASSERT_TRUE(ranAt.has_value());
    // A loop running every frame runs it in the first frame at or after 0.85 s; one that
    // slept, as soon as it wakes (the wait is rounded up to a whole millisecond).
    EXPECT_GE(*ranAt, 0.85);
    EXPECT_LE(*ranAt, 0.85 + 0.002);
    EXPECT_LE(loop.frames, 4);
}

TEST_F(IdleStage, AnActionStartedByTheWakingInputAdvancesAtTheUsualPace) {
    advance(1);
    eng::RefPtr<eng::Node> node = addNode();
    SimulatedLoop loop;
    // Five seconds of nothing, then a touch starts a one-second move of 60 points.
    loop.run(5.2, 5.0, [&] { node->runAction(eng::MoveBy::create(1.0, {60, 0})); });
    // 0.2 s of frames after the input: about 12 frames of the move, not a jump.
    EXPECT_NEAR(node->getPosition().x, 12.0, 1.5);
    loop.run(1.0);
    EXPECT_NEAR(node->getPosition().x, 60.0, 1e-4);
}

TEST(FramePacerWake, TheTimeSleptBeyondOneFrameIsCreditedAndTheNextStepIsOrdinary) {
    const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
    FramePacer pacer(t0);
    EXPECT_NEAR(pacer.wake(t0 + std::chrono::milliseconds(2000), kFrame), 2.0 - kFrame, 1e-6);
    EXPECT_NEAR(pacer.beginFrame(t0 + std::chrono::milliseconds(2000)), kFrame, 1e-6);
    // Woken sooner than a frame: nothing to credit, and the step is the real elapsed time.
    EXPECT_EQ(pacer.wake(t0 + std::chrono::milliseconds(2005), kFrame), 0.0);
    EXPECT_NEAR(pacer.beginFrame(t0 + std::chrono::milliseconds(2010)), 0.010, 1e-6);
    EXPECT_FALSE(FramePacer::shouldSleep(0.0, kFrame));
    EXPECT_FALSE(FramePacer::shouldSleep(kFrame, kFrame));
    EXPECT_TRUE(FramePacer::shouldSleep(0.5, kFrame));
    EXPECT_TRUE(FramePacer::shouldSleep(kForever, kFrame));
}

TEST(MainThreadQueueWake, PostingFromAnotherThreadCallsTheWakeHook) {
    std::atomic<int> wakes{0};
    eng::MainThreadQueue& queue = eng::MainThreadQueue::shared();
    queue.setWakeHook([&] { ++wakes; });
    std::thread worker([&] { queue.post([] {}); });
    worker.join();
    queue.setWakeHook(nullptr);
    queue.post([] {});
    EXPECT_EQ(wakes.load(), 1);
    queue.clear();
}

TEST(AudioRest, AQuietDeviceRestsAfterAFewSecondsAndWakesForTheNextEffect) {
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    auto owned = std::make_unique<eng::RecordingAudioBackend>();
    eng::RecordingAudioBackend* device = owned.get();
    audio.setBackend(std::move(owned));
    const double rest = eng::AudioEngine::kQuietSecondsBeforeRest;

    audio.update(100.0);
    EXPECT_NEAR(audio.secondsUntilUpdateNeeded(100.0), rest, 1e-9);
    audio.update(100.0 + rest - 0.01);
    EXPECT_EQ(device->suspends(), 0);
    audio.update(100.0 + rest);
    EXPECT_EQ(device->suspends(), 1);
    EXPECT_EQ(audio.secondsUntilUpdateNeeded(200.0), kForever) << "a resting device needs no frames";

    audio.playEffect("click_button.wav");
    EXPECT_EQ(device->resumes(), 1) << "woken before the effect plays";
    EXPECT_EQ(device->played().size(), 1u);
    // A long effect keeps it awake while it sounds; the loop looks again now and then.
    audio.update(300.0);
    device->setPlaying(true);
    audio.update(300.0 + 2 * rest);
    EXPECT_EQ(device->suspends(), 1);
    EXPECT_GT(audio.secondsUntilUpdateNeeded(300.0 + 2 * rest), 0.0);
    EXPECT_LT(audio.secondsUntilUpdateNeeded(300.0 + 2 * rest), 1.0);
    device->setPlaying(false);
    audio.update(300.0 + 2 * rest + 0.1);
    audio.update(300.0 + 3 * rest + 0.1);
    EXPECT_EQ(device->suspends(), 2);
    audio.setBackend(nullptr);
}

}  // namespace
