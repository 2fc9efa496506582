#pragma once

#include "engine/actions/Action.h"

namespace tessellon {

/// Trembles a node: every frame a fresh random offset within ±strength on each axis, replacing
/// the previous one (offsets never add up); the stop step puts the node back at rest. Any other
/// movement the node gets meanwhile survives.
class FShake : public eng::ActionInterval {
  public:
    static eng::RefPtr<FShake> actionWithDuration(float duration, float strengthX, float strengthY);
    static eng::RefPtr<FShake> actionWithDuration(float duration, float strength);
    bool initWithDuration(float duration, float strengthX, float strengthY);
    eng::RefPtr<eng::Action> clone() const override;
    void update(float t) override;
    void stop() override;

  private:
    FShake() : eng::ActionInterval(0) {}
    float lastX_ = 0, lastY_ = 0;
    float strengthX_ = 0, strengthY_ = 0;
};

/// A value from low to high, uniform, from the engine's seeded generator (`eng::Random`).
float fgRangeRand(float low, float high);

}  // namespace tessellon
