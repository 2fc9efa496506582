#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/SpriteFrameCache.h"

namespace eng {

/// A list of sprite frames shown one after the other, each for the same time, a number of times.
class Animation : public Ref {
  public:
    /// delayPerUnit: seconds each frame shows (negative counts as 0); loops: how many times the
    /// whole list plays. Null frames are dropped.
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, double delayPerUnit,
                                    unsigned loops);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    double getDelayPerUnit() const { return delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    /// frames × delay × loops.
    double getDuration() const;

  private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    double delayPerUnit_ = 0.0;
    unsigned loops_ = 1;
};

/// Plays an animation on a Sprite: frame i shows during [i·delay, (i+1)·delay) of each loop,
/// and the last frame stays once the action ends. On a node that is not a Sprite, or with an
/// empty animation, it only takes its time.
class Animate : public ActionInterval {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(animation_); }
    Animation* getAnimation() const { return animation_.get(); }

  private:
    explicit Animate(RefPtr<Animation> animation);
    void showUnit(std::size_t unit);

    RefPtr<Animation> animation_;
    std::size_t shownUnit_ = 0;
    bool anyShown_ = false;
};

}  // namespace eng
