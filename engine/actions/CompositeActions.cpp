/*
 * Builds larger actions out of smaller ones by passing start, step and stop on to the children
 * they hold. Sequence, Repeat and RepeatForever run one child at a time and feed its overflow()
 * into the next run, while Spawn gives every unfinished child the same step. A composite must be
 * started before it is stepped, and starting it again resets its state, so composites can nest
 * inside one another.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"

namespace eng {

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<Action>> actions) {
    return create(std::vector<RefPtr<Action>>(actions));
}
RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> actions) {
    std::erase_if(actions, [](const RefPtr<Action>& a) { return !a; });
    return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    stopped_ = false;
    done_ = actions_.empty();
    if (!done_) actions_[0]->startWithTarget(target);
}

void Sequence::step(double dt) {
    // Keeps this sequence alive if a call back stops it (the manager then drops its reference).
    RefPtr<Action> self(this);
    double remaining = dt;
    while (!done_ && !stopped_) {
        Action* a = actions_[current_].get();
        a->step(remaining);
        // stopped_ is tested first: a call back inside a->step() may have called stop(), which
        // already stopped this child, and going on would start the next.
        if (stopped_ || !a->isDone()) return;
        // With children of 0.25 s and 0.5 s and a step of 0.4 s, the first leaves 0.15 s, which
        // the loop hands to the second.
        remaining = a->overflow();
        a->stop();
        if (++current_ == actions_.size()) {
            done_ = true;
            overflow_ = remaining;
            return;
        }
        actions_[current_]->startWithTarget(target_);
    }
}

void Sequence::stop() {
    // Only the running child needs stopping: earlier ones were stopped in step() as they finished,
    // and later ones have not started.
    if (!stopped_ && !done_ && current_ < actions_.size()) actions_[current_]->stop();
    stopped_ = true;
}

double Sequence::getDuration() const {
    double d = 0.0;
    for (const auto& a : actions_) d += a->getDuration();
    return d;
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<Action>> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<Action>> actions) {
    std::vector<RefPtr<Action>> list(actions);
    std::erase_if(list, [](const RefPtr<Action>& a) { return !a; });
    return RefPtr<Spawn>(new Spawn(std::move(list)));
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    stopped_ = false;
    // step() and stop() index finished_ by child, so it must match actions_ in size before either
    // runs.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
    done_ = actions_.empty();
}

void Spawn::step(double dt) {
    RefPtr<Action> self(this);
    elapsed_ += dt;
    bool all = true;
    for (std::size_t i = 0; i < actions_.size() && !stopped_; ++i) {
        if (finished_[i]) continue;
        actions_[i]->step(dt);
        if (actions_[i]->isDone()) {
            actions_[i]->stop();
            finished_[i] = true;
        } else {
            all = false;
        }
    }
    if (stopped_ || !all) return;
    done_ = true;
    // With children of 1 s and 2 s and steps adding up to 2.25 s, 0.25 s is left over.
    overflow_ = std::max(0.0, elapsed_ - getDuration());
}

void Spawn::stop() {
    if (!stopped_ && !done_)
        for (std::size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
    stopped_ = true;
}

double Spawn::getDuration() const {
    double d = 0.0;
    for (const auto& a : actions_) d = std::max(d, a->getDuration());
    return d;
}

RefPtr<Action> Spawn::clone() const {
    auto copy = RefPtr<Spawn>(new Spawn({}));
    for (const auto& a : actions_) copy->actions_.push_back(a->clone());
    return copy;
}

namespace {
// A repeat of nothing repeats a wait of no time instead of crashing when run.
RefPtr<Action> orNothing(RefPtr<Action> a) {
    return a ? std::move(a) : RefPtr<Action>(DelayTime::create(0.0));
}
}  // namespace

RefPtr<Repeat> Repeat::create(RefPtr<Action> inner, unsigned times) {
    return RefPtr<Repeat>(new Repeat(orNothing(std::move(inner)), times));
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    count_ = 0;
    stopped_ = false;
    // Zero times must be done here: in step(), ++count_ would go straight to 1 and not match
    // times_.
    done_ = times_ == 0;
    if (!done_) inner_->startWithTarget(target);
}

void Repeat::step(double dt) {
    RefPtr<Action> self(this);
    double remaining = dt;
    while (!done_ && !stopped_) {
        inner_->step(remaining);
        if (stopped_ || !inner_->isDone()) return;
        remaining = inner_->overflow();
        inner_->stop();
        // count_ holds the finished runs: with times_ at 3, startWithTarget() starts the first
        // run, the line below the next two, and the third finish ends the repeat.
        if (++count_ == times_) {
            done_ = true;
            overflow_ = remaining;
            return;
        }
        inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    if (!stopped_ && !done_) inner_->stop();
    stopped_ = true;
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<Action> inner) {
    return RefPtr<RepeatForever>(new RepeatForever(orNothing(std::move(inner))));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    inner_->startWithTarget(target);
}

void RepeatForever::step(double dt) {
    RefPtr<Action> self(this);
    inner_->step(dt);
    // A zero-length inner action would loop forever within one frame: restart it once per frame.
    for (int guard = 0; !stopped_ && inner_->isDone() && guard < 1000; ++guard) {
        // Read before the restart begins a new run. With a 0.25 s inner action and a 0.6 s step,
        // left is 0.35, then 0.1, which the third run takes.
        double left = inner_->overflow();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0.0 || left <= 0.0) break;
        inner_->step(left);
    }
}

void RepeatForever::stop() {
    if (!stopped_) inner_->stop();
    stopped_ = true;
}

}  // namespace eng
