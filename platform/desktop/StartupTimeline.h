#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessellon::desktop {

/// Where the start's time goes: named moments in milliseconds since the kernel started the
/// process (library loading included), for --report-startup. Thread-safe.
class StartupTimeline {
  public:
    /// The origin is read now: make it first thing in main().
    StartupTimeline();

    /// Records that `phase` ended now.
    void mark(std::string phase);
    /// The time of the first mark of `phase`, if it was made.
    std::optional<double> at(const std::string& phase) const;
    /// One line, "startup: PHASE MS ms, PHASE MS ms, ..." in the order the marks were made.
    std::string line() const;

  private:
    double now() const;

    using Clock = std::chrono::steady_clock;
    Clock::time_point origin_;
    double originMs_ = 0;  // since the process started, at origin_
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, double>> marks_;
};

}  // namespace tessellon::desktop
