/*
 * Checks how a frame loop measures its steps and chooses the time of its next frame. The tests
 * pass made-up clock times to FramePacer, so nothing sleeps and the results do not depend on the
 * machine. Each pacer starts at t0; beginFrame turns elapsed time into a step, while nextDeadline
 * continues the schedule.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/app/FramePacer.h"

namespace eng {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

constexpr double kSixtieth = 1.0 / 60.0;
// An hour past the clock's zero, so that times before t0 can also be expressed.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);

TEST(FramePacer, StepIsTheElapsedTimeClamped) {
    struct Case {
        milliseconds after;
        double step;
    };
    FramePacer pacer(t0);
    Clock::time_point now = t0;
    // Each time is added to the last one. The 33 ms after the long pause must give 0.033: the part
    // of the 2.5 s that was cut off is dropped, not handed on.
    for (const Case c :
         {Case{milliseconds(16), 0.016}, Case{milliseconds(0), 0.0}, Case{milliseconds(100), 0.1},
          Case{milliseconds(2500), 0.1}, Case{milliseconds(33), 0.033}}) {
        now += c.after;
        EXPECT_NEAR(pacer.beginFrame(now), c.step, 1e-9) << c.after.count();
    }
    EXPECT_DOUBLE_EQ(pacer.beginFrame(now - milliseconds(5)),
                     0.0);  // a clock going back never steps backwards
}

TEST(FramePacer, DeadlinesKeepAFixedRhythm) {
    FramePacer pacer(t0);
    const auto first = pacer.nextDeadline(t0 + milliseconds(3), kSixtieth);
    const auto second = pacer.nextDeadline(first + milliseconds(5), kSixtieth);
    // The time spent working inside a frame does not push the next frame later.
    EXPECT_NEAR(std::chrono::duration<double>(first - t0).count(), kSixtieth, 1e-6);
    EXPECT_NEAR(std::chrono::duration<double>(second - t0).count(), 2 * kSixtieth, 1e-6);
}

TEST(FramePacer, ALateFrameMovesTheScheduleInsteadOfBunching) {
    FramePacer pacer(t0);
    // Twelve intervals late. Keeping the old rhythm would give deadlines already past and a burst
    // of frames.
    const auto late = t0 + milliseconds(200);
    const auto next = pacer.nextDeadline(late, kSixtieth);
    EXPECT_NEAR(std::chrono::duration<double>(next - late).count(), kSixtieth, 1e-6);
}

TEST(FramePacer, NonsenseIntervalsFallBackToSixtyFramesASecond) {
    // NaN compares false with every number, so a plain range check can let it through.
    for (double bad : {0.0, -1.0, 5.0, std::numeric_limits<double>::quiet_NaN()}) {
        FramePacer pacer(t0);
        const auto next = pacer.nextDeadline(t0, bad);
        EXPECT_NEAR(std::chrono::duration<double>(next - t0).count(), kSixtieth, 1e-6) << bad;
    }
}

TEST(FramePacer, RestartForgetsTheTimeAway) {
    FramePacer pacer(t0);
    const auto back = t0 + std::chrono::minutes(10);
    pacer.restart(back);
    EXPECT_NEAR(pacer.beginFrame(back + milliseconds(16)), 0.016, 1e-9);
    const auto next = pacer.nextDeadline(back + milliseconds(16), kSixtieth);
    EXPECT_NEAR(std::chrono::duration<double>(next - back).count(), kSixtieth, 1e-6);
}

}  // namespace
}  // namespace eng
