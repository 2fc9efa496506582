/*
 * Turns sleeping and hiding into seconds to credit, with two flags that make a repeated call do
 * nothing.
 */
#include "platform/web/PageLoopClock.h"

namespace tessellon::web {

double PageLoopClock::wake(Clock::time_point now, double interval) {
    if (!asleep_) return 0.0;
    asleep_ = false;
    return pacer_.wake(now, interval);
}

double PageLoopClock::hide(Clock::time_point now, double interval) {
    if (hidden_) return 0.0;
    hidden_ = true;
    // Clears asleep_ too, so later wakes credit nothing.
    return wake(now, interval);
}

void PageLoopClock::show(Clock::time_point now) {
    if (!hidden_) return;
    hidden_ = false;
    pacer_.restart(now);
}

}  // namespace tessellon::web
