/*
 * Keeps two separate records: last_ measures frame steps, and deadline_ schedules the frames.
 */
#include "engine/app/FramePacer.h"

#include <algorithm>

namespace eng {

namespace {
// A nonsense interval (zero, negative, NaN, over a second) falls back to 60 frames a second.
double sanitisedInterval(double interval) {
    // NaN fails both comparisons and so takes the fallback too.
    return interval > 0.0 && interval <= 1.0 ? interval : 1.0 / 60.0;
}
}  // namespace

double FramePacer::beginFrame(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(elapsed, 0.0, kMaxStep);
}

FramePacer::Clock::time_point FramePacer::nextDeadline(Clock::time_point now, double interval) {
    interval = sanitisedInterval(interval);
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    deadline_ += step;
    // With a due time of 10.0 s, an interval of 0.25 s and now at 10.5 s, the next frame is due at
    // 10.75 s.
    if (deadline_ <= now) deadline_ = now + step;
    return deadline_;
}

bool FramePacer::shouldSleep(double secondsUntilNeeded, double interval) {
    return secondsUntilNeeded > sanitisedInterval(interval);
}

double FramePacer::wake(Clock::time_point now, double interval) {
    interval = sanitisedInterval(interval);
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    deadline_ = now;
    // After a short sleep last_ stays as it is, so beginFrame() still measures all of it.
    if (!(elapsed > interval)) return 0.0;
    // After 2 s asleep with a 0.25 s interval, beginFrame() at now measures 0.25 s and 1.75 s is
    // returned.
    last_ = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    return elapsed - interval;
}

void FramePacer::restart(Clock::time_point now) {
    last_ = now;
    deadline_ = now;
}

}  // namespace eng
