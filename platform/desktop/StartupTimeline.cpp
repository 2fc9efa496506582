#include "platform/desktop/StartupTimeline.h"

#include <cmath>

#include "platform/desktop/StartupClock.h"

namespace tessellon::desktop {

// The kernel's start time has a resolution of a clock tick; the rest is measured on the steady
// clock from one reading of it.
StartupTimeline::StartupTimeline()
    : origin_(Clock::now()), originMs_(millisecondsSinceProcessStart().value_or(0.0)) {}

double StartupTimeline::now() const {
    return originMs_ + std::chrono::duration<double, std::milli>(Clock::now() - origin_).count();
}

void StartupTimeline::mark(std::string phase) {
    const double ms = now();
    std::lock_guard lock(mutex_);
    marks_.emplace_back(std::move(phase), ms);
}

std::optional<double> StartupTimeline::at(const std::string& phase) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, ms] : marks_)
        if (name == phase) return ms;
    return std::nullopt;
}

std::string StartupTimeline::line() const {
    std::lock_guard lock(mutex_);
    std::string out = "startup:";
    for (std::size_t i = 0; i < marks_.size(); ++i)
        out +=
            (i ? ", " : " ") + marks_[i].first + " " + std::to_string(std::lround(marks_[i].second)) + " ms";
    return out;
}

}  // namespace tessellon::desktop
