/*
 * Animates one property of a node over time. startWithTarget() records the property's current
 * value, and update(t) computes the new value from that record and the progress t, not from the
 * previous frame, so rounding errors do not build up. It also means that a change made to the same
 * property by other code is overwritten at the next update.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
float lerp(float a, float b, float t) {
    // t is not clamped: an easing that overshoots to 1.25 takes a move from 0 to 100 as far as
    // 125.
    return a + (b - a) * t;
}
}  // namespace

RefPtr<MoveTo> MoveTo::create(double duration, Vec2 to) {
    return RefPtr<MoveTo>(new MoveTo(duration, to));
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    target_->setPosition({lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)});
}

RefPtr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveBy::update(float t) {
    target_->setPosition(from_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

RefPtr<FadeTo> FadeTo::create(double duration, std::uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    float v = std::round(lerp(static_cast<float>(from_), static_cast<float>(to_), t));
    // An overshooting t can leave the byte range, and converting such a float is undefined: from 0
    // to 200 at t = 1.35 gives 270, held at 255.
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    target_->setOpacity(static_cast<std::uint8_t>(v));
}

RefPtr<RotateBy> RotateBy::create(double duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + delta_ * t);
}

RefPtr<DelayTime> DelayTime::create(double duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

}  // namespace eng
