#include "engine/app/FramePacer.h"

#include <algorithm>

namespace eng {

double FramePacer::beginFrame(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(elapsed, 0.0, kMaxStep);
}

FramePacer::Clock::time_point FramePacer::nextDeadline(Clock::time_point now, double interval) {
    // A nonsense interval (zero, negative, NaN) falls back to 60 frames a second.
    if (!(interval > 0.0) || interval > 1.0) interval = 1.0 / 60.0;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    deadline_ += step;
    if (deadline_ <= now) deadline_ = now + step;
    return deadline_;
}

void FramePacer::restart(Clock::time_point now) {
    last_ = now;
    deadline_ = now;
}

}  // namespace eng
