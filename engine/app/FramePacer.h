#pragma once

#include <chrono>

namespace eng {

/// The frame clock of a platform's frame loop: measures each frame's step and says when the next
/// frame is due. Works on given time points, so it is tested without waiting.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    /// The longest step handed to the engine: after a stall the game slows down rather than
    /// jumping ahead.
    static constexpr double kMaxStep = 0.1;

    explicit FramePacer(Clock::time_point start) : last_(start), deadline_(start) {}

    /// The time since the previous frame in seconds, clamped to [0, kMaxStep].
    double beginFrame(Clock::time_point now);
    /// When the next frame is due: one `interval` after the previous due time. A frame that
    /// ran late moves the schedule instead of bunching the following frames together.
    Clock::time_point nextDeadline(Clock::time_point now, double interval);
    /// Forgets the time spent away (the loop was in the background).
    void restart(Clock::time_point now);

    /// Whether the loop should sleep rather than run the next frame: the engine needs no frame
    /// for longer than one more `interval` (`secondsUntilNeeded`, infinity: until an event).
    static bool shouldSleep(double secondsUntilNeeded, double interval);
    /// The loop slept since the last frame and wakes at `now` (an event, posted work or the
    /// time of the next callback). Returns the time slept beyond one frame `interval`, which
    /// the engine credits to its callbacks; the next beginFrame() then measures one ordinary
    /// frame step, so an action started by the waking input advances as at the usual pace.
    double wake(Clock::time_point now, double interval);

  private:
    Clock::time_point last_;
    Clock::time_point deadline_;
};

}  // namespace eng
