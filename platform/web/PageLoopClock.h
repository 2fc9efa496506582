#pragma once

#include "engine/app/FramePacer.h"

namespace tessellon::web {

/// The clock of the page's frame loop: the engine's FramePacer and the two ways the page stops
/// asking for frames, asleep while nothing moves and hidden. The time asleep counts for the
/// one-shot callbacks, the time hidden does not. A page hidden while it sleeps counts the time
/// it slept before the hide, as the desktop's loop does (the window's hide event wakes it
/// first), so a callback comes at its time in shown time. Works on given time points, so it is
/// tested without a browser.
class PageLoopClock {
  public:
    using Clock = eng::FramePacer::Clock;

    explicit PageLoopClock(Clock::time_point now) : pacer_(now) {}

    /// The step of the frame that begins at `now`.
    double beginFrame(Clock::time_point now) { return pacer_.beginFrame(now); }
    /// The loop starts at `now` (the time before was the application's launch).
    void restart(Clock::time_point now) { pacer_.restart(now); }

    /// The loop stops asking for frames until wake().
    void fallAsleep() { asleep_ = true; }
    bool asleep() const { return asleep_; }
    /// The loop asks for frames again at `now`. Returns the seconds to credit to the callbacks
    /// (FramePacer::wake): none unless it was asleep.
    double wake(Clock::time_point now, double interval);

    /// The page is hidden at `now`: no frames until show(). Returns the seconds it slept before
    /// the hide, to credit to the callbacks.
    double hide(Clock::time_point now, double interval);
    /// The page is shown again at `now`; the time away is not game time.
    void show(Clock::time_point now);
    bool hidden() const { return hidden_; }

  private:
    eng::FramePacer pacer_;
    bool asleep_ = false;
    bool hidden_ = false;
};

}  // namespace tessellon::web
