/*
 * Counts down one-shot timers in a flat list and runs each once its time is up. Cancelling only
 * clears a timer's target; the entry is erased by compact, which waits until update has finished
 * because update walks the list by index. Timers added during a frame are marked fresh and sit out
 * that frame's update.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1e-16, which would otherwise delay
// the callback by a frame.
constexpr double kTimeEpsilon = 1e-7;
}

void Scheduler::scheduleOnce(Node* target, std::function<void()> fn, double delay, const std::string& key) {
    // Checked before unschedule, so a call with an empty function leaves an earlier callback under
    // the key in place.
    if (!target || !fn) return;
    unschedule(target, key);
    timers_.push_back({target, std::move(fn), delay, key, updating_ || holdNew_});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.target = nullptr;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.target = nullptr;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.target == target && t.key == key; });
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.target != nullptr; }));
}

bool Scheduler::update(double dt) {
    updating_ = true;
    bool ran = false;
    // Fixed up front, so timers appended by callbacks are not visited in this pass.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& t = timers_[i];
        if (!t.target || t.fresh || !t.target->isRunning()) continue;
        t.remaining -= dt;
        if (t.remaining > kTimeEpsilon) continue;
        // The callback may drop the last other reference to its node; this keeps the node alive
        // until the callback returns.
        RefPtr<Node> keep(t.target);
        // Moved out and the entry cancelled before the call, so the callback can schedule the same
        // key again. That may reallocate the list, so t must not be used after fn().
        auto fn = std::move(t.fn);
        t.target = nullptr;
        fn();
        ran = true;
    }
    updating_ = false;
    holdNew_ = false;
    for (auto& t : timers_) t.fresh = false;
    compact();
    return ran;
}

double Scheduler::secondsUntilNextDue() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_) {
        if (!t.target || !t.target->isRunning()) continue;
        // A fresh timer counts as due now, whatever its delay, so that the next frame comes
        // promptly and starts its countdown.
        next = std::min(next, t.fresh ? 0.0 : std::max(0.0, t.remaining));
    }
    return next;
}

void Scheduler::advanceWithoutRunning(double seconds) {
    // Written this way round so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0.0)) return;
    for (auto& t : timers_)
        if (t.target && !t.fresh && t.target->isRunning()) t.remaining = std::max(0.0, t.remaining - seconds);
}

void Scheduler::clear() {
    for (auto& t : timers_) t.target = nullptr;
    if (!updating_) compact();
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const Timer& t) { return t.target == nullptr; });
}

}  // namespace eng
