/*
 * Plays a list of sprite frames by turning the progress of an interval action into a running frame
 * number across all loops. The animation holds the frames and timing, while Animate remembers the
 * last number shown, so the sprite is touched only when that number changes.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"

namespace eng {

namespace {
// Progress arrives as a float: without this margin, 6 frames of 1/60 s could read as just
// under 0.1 s and show the previous picture one frame too long.
constexpr double kUnitEpsilon = 1e-3;
}  // namespace

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, double delayPerUnit,
                                    unsigned loops) {
    RefPtr<Animation> a(new Animation);
    // Removing null frames here lets showUnit use its frame unchecked and keeps them out of the
    // duration.
    std::erase_if(frames, [](const RefPtr<SpriteFrame>& f) { return !f; });
    a->frames_ = std::move(frames);
    a->delayPerUnit_ = std::isfinite(delayPerUnit) && delayPerUnit > 0.0 ? delayPerUnit : 0.0;
    a->loops_ = loops;
    return a;
}

double Animation::getDuration() const {
    return static_cast<double>(frames_.size()) * delayPerUnit_ * static_cast<double>(loops_);
}

// The base class is initialised first, so the duration is read before the pointer is moved away.
Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(animation ? animation->getDuration() : 0.0), animation_(std::move(animation)) {}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    return RefPtr<Animate>(new Animate(std::move(animation)));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without this, a second run could skip its first picture.
    anyShown_ = false;
}

void Animate::update(float t) {
    if (!animation_ || animation_->getFrames().empty() || animation_->getLoops() == 0) return;
    const std::size_t units = animation_->getFrames().size() * animation_->getLoops();
    const double position = std::clamp(static_cast<double>(t), 0.0, 1.0) * static_cast<double>(units);
    // With 3 frames and 2 loops, progress 0.5 gives unit 3, the first frame again; progress 1
    // gives 6, which is capped at 5, the last frame.
    const auto unit = static_cast<std::size_t>(std::floor(position + kUnitEpsilon));
    showUnit(std::min(unit, units - 1));
}

void Animate::showUnit(std::size_t unit) {
    if (anyShown_ && unit == shownUnit_) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->getFrames();
    sprite->setSpriteFrame(frames[unit % frames.size()].get());
    shownUnit_ = unit;
    anyShown_ = true;
}

}  // namespace eng
