// The page's frame loop on a simulated clock: it sleeps while nothing moves and stops while
// hidden, and a one-shot callback still comes at its time in the time the page was shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/app/FramePacer.h"
#include "engine/core/Director.h"
#include "platform/web/PageLoopClock.h"
#include "support/StageFixture.h"

namespace {

using tessellon::web::PageLoopClock;
using Clock = PageLoopClock::Clock;
constexpr double kFrame = eng_test::kStageFrame;

using PageLoopStage = eng_test::StageFixture;

// The loop as WebGame.cpp runs it, one simulated millisecond at a time: a frame every 1/60 s
// while the engine needs frames, else asleep until the engine's time (the browser's timer,
// rounded up to a millisecond); the page hidden at `hideMs` and shown at `showMs`.
struct SimulatedPage {
    Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
    PageLoopClock clock{start};
    int nowMs = 0;  // the simulated time, for the callbacks to read

    void run(int untilMs, int hideMs, int showMs) {
        eng::Director& director = eng::Director::shared();
        double nextFrameMs = 0;
        double wakeMs = 0;
        for (int ms = 0; ms <= untilMs; ++ms) {
            nowMs = ms;
            const Clock::time_point now = start + std::chrono::milliseconds(ms);
            if (ms == hideMs) director.creditSleptTime(clock.hide(now, kFrame));
            if (ms == showMs) {
                clock.show(now);
                nextFrameMs = ms;
            }
            if (clock.hidden()) continue;
            if (clock.asleep()) {
                if (ms < wakeMs) continue;
                director.creditSleptTime(clock.wake(now, kFrame));
                nextFrameMs = ms;
            }
            if (ms < nextFrameMs) continue;
            director.step(clock.beginFrame(now));
            const double idle = director.secondsUntilFrameNeeded();
            if (eng::FramePacer::shouldSleep(idle, kFrame)) {
                clock.fallAsleep();
                wakeMs =
                    std::isinf(idle) ? std::numeric_limits<double>::infinity() : ms + std::ceil(idle * 1000);
            } else {
                nextFrameMs += kFrame * 1000;
            }
        }
    }
};

TEST_F(PageLoopStage, ACallbackComesAtItsTimeInShownTime) {
    struct Case {
        const char* what;
        double dueSeconds;
        int hideMs, showMs;
        double expectedSeconds;  // on the page's clock, hidden time included
    };
    const std::vector<Case> cases{
        {"never hidden", 1.0, -1, -1, 1.0},
        {"hidden while asleep: the time slept before counts", 1.0, 400, 3400, 4.0},
        {"a rating request 3.86 s away, hidden 3 s after 0.5 s", 3.86, 500, 3500, 6.86},
        {"hidden before the first frame's sleep ends", 2.0, 5, 1005, 3.0},
        {"hidden after its time: it ran before", 0.5, 800, 2800, 0.5},
    };
    for (const Case& c : cases) {
        SetUp();
        advance(1);
        SimulatedPage page;
        std::optional<int> ranAtMs;
        addNode()->scheduleOnce([&] { ranAtMs = page.nowMs; }, c.dueSeconds, "later");
        page.run(10000, c.hideMs, c.showMs);
        ASSERT_TRUE(ranAtMs.has_value()) << c.what;
        // A loop running every frame runs it in the first frame at or after its time; one that
        // slept, as soon as it wakes; one shown again, at its next frame. Lost: a frame or two.
        EXPECT_GE(*ranAtMs / 1000.0, c.expectedSeconds - 2 * kFrame) << c.what;
        EXPECT_LE(*ranAtMs / 1000.0, c.expectedSeconds + 2 * kFrame) << c.what;
    }
}

TEST(PageLoopClock, OnlyASleepIsCreditedAndOnlyOnce) {
    const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
    const auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
    PageLoopClock clock(t0);
    EXPECT_EQ(clock.wake(at(500), kFrame), 0.0) << "not asleep: nothing to credit";
    EXPECT_EQ(clock.hide(at(600), kFrame), 0.0) << "hidden while awake: at most a frame is lost";
    EXPECT_EQ(clock.hide(at(700), kFrame), 0.0) << "a second hide changes nothing";
    clock.show(at(3000));
    EXPECT_NEAR(clock.beginFrame(at(3010)), 0.010, 1e-6) << "the time away is not stepped";
    clock.fallAsleep();
    EXPECT_NEAR(clock.hide(at(4010), kFrame), 1.0 - kFrame, 1e-6);
    EXPECT_FALSE(clock.asleep());
    EXPECT_EQ(clock.wake(at(5000), kFrame), 0.0) << "a hidden page's sleep was credited already";
}

}  // namespace
