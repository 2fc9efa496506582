/*
 * Shakes a node by setting it to a random offset around wherever it currently rests. update
 * remembers the offset it applied, so that the next update or stop can subtract exactly that much.
 * The time argument is ignored, so the tremble keeps its full strength to the end.
 */
#include "ui/FShake.h"

#include "engine/core/Node.h"
#include "engine/random/Random.h"

namespace tessellon {

float fgRangeRand(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(eng::Random::generator());
}

eng::RefPtr<FShake> FShake::actionWithDuration(float duration, float strengthX, float strengthY) {
    eng::RefPtr<FShake> shake(new FShake);
    shake->initWithDuration(duration, strengthX, strengthY);
    return shake;
}

eng::RefPtr<FShake> FShake::actionWithDuration(float duration, float strength) {
    return actionWithDuration(duration, strength, strength);
}

bool FShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (duration < 0) return false;
    duration_ = duration;
    strengthX_ = strengthX;
    strengthY_ = strengthY;
    return true;
}

eng::RefPtr<eng::Action> FShake::clone() const {
    return actionWithDuration(static_cast<float>(duration_), strengthX_, strengthY_);
}

void FShake::update(float /*t*/) {
    if (!target_) return;
    const float rx = fgRangeRand(-strengthX_, strengthX_);
    const float ry = fgRangeRand(-strengthY_, strengthY_);
    const eng::Vec2 p = target_->getPosition();
    // Swaps the old offset for the new one: at x = 100 with lastX_ = 3 and rx = -2 the node goes
    // to 95, its rest position being 97.
    target_->setPosition(p.x - lastX_ + rx, p.y - lastY_ + ry);
    lastX_ = rx;
    lastY_ = ry;
}

void FShake::stop() {
    if (target_) {
        const eng::Vec2 p = target_->getPosition();
        target_->setPosition(p.x - lastX_, p.y - lastY_);
    }
    eng::ActionInterval::stop();
}

}  // namespace tessellon
