/*
 * Keeps the time of running actions: starting one resets its state, so it can run again, and each
 * step turns the summed time into progress or a single execute() call.
 */
#include "engine/actions/Action.h"

namespace eng {

namespace {
// Absorbs the rounding of summed frame times, so that 15 frames of 1/60 s make 0.25 s.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    overflow_ = 0.0;
}

void Action::stop() {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

void ActionInterval::step(double dt) {
    if (done_) return;
    elapsed_ += dt;
    // A duration of 0 ends here on the first step, before the division below.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        overflow_ = elapsed_ > duration_ ? elapsed_ - duration_ : 0.0;
        done_ = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(double dt) {
    if (done_) return;
    done_ = true;
    // An instant action uses no time, so the whole dt is left over.
    overflow_ = dt;
    execute();
}

}  // namespace eng
