/*
 * Bends the timing of an inner interval action. The easing takes over the inner duration and keeps
 * time itself; each update(t) passes ease(t) straight to the inner update(), so the inner step()
 * is not used here. The inner action must be started first, because its update() may need the
 * state it records then.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <numbers>

#include "engine/actions/IntervalActions.h"

namespace eng {

namespace {
template <class T>
RefPtr<ActionInterval> cloneInterval(const RefPtr<ActionInterval>& a) {
    // The cast is unchecked, so clone() of an interval action must return an interval action. The
    // temporary from clone() lives until the new RefPtr holds the object.
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(a->clone().get()));
}
}  // namespace

// Without an inner action, an easing only waits (for no time) rather than crash when run.
EaseAction::EaseAction(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0.0),
      inner_(inner ? std::move(inner) : RefPtr<ActionInterval>(DelayTime::create(0.0))) {}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
}

void EaseAction::update(float t) {
    inner_->update(ease(t));
}

RefPtr<EaseSineIn> EaseSineIn::create(RefPtr<ActionInterval> inner) {
    return RefPtr<EaseSineIn>(new EaseSineIn(std::move(inner)));
}
float EaseSineIn::ease(float t) const {
    // Halfway, at t = 0.5, the inner action has only reached about 0.29.
    return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
}
RefPtr<Action> EaseSineIn::clone() const {
    return create(cloneInterval<ActionInterval>(inner_));
}

RefPtr<EaseSineOut> EaseSineOut::create(RefPtr<ActionInterval> inner) {
    return RefPtr<EaseSineOut>(new EaseSineOut(std::move(inner)));
}
float EaseSineOut::ease(float t) const {
    return t >= 1.0f ? 1.0f : std::sin(t * std::numbers::pi_v<float> / 2.0f);
}
RefPtr<Action> EaseSineOut::clone() const {
    return create(cloneInterval<ActionInterval>(inner_));
}

RefPtr<EaseElasticOut> EaseElasticOut::create(RefPtr<ActionInterval> inner, float period) {
    return RefPtr<EaseElasticOut>(new EaseElasticOut(std::move(inner), period));
}
float EaseElasticOut::ease(float t) const {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    float s = period_ / 4.0f;
    // With period 0.3, t = 0.15 gives about 1.35, so inner actions must accept progress above 1.
    // At t = 1 the formula would still be about 0.0005 off, hence the fixed end value above.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * std::numbers::pi_v<float> / period_) + 1.0f;
}
RefPtr<Action> EaseElasticOut::clone() const {
    return create(cloneInterval<ActionInterval>(inner_), period_);
}

}  // namespace eng
