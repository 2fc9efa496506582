#pragma once

#include "engine/actions/Action.h"

namespace eng {

/// Base of the easings: maps progress t through a curve before the inner action sees it.
class EaseAction : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

  protected:
    explicit EaseAction(RefPtr<ActionInterval> inner);
    RefPtr<ActionInterval> inner_;
};

/// Starts slowly: 1 − cos(t·π/2).
class EaseSineIn : public EaseAction {
  public:
    static RefPtr<EaseSineIn> create(RefPtr<ActionInterval> inner);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    using EaseAction::EaseAction;
};

/// Ends slowly: sin(t·π/2).
class EaseSineOut : public EaseAction {
  public:
    static RefPtr<EaseSineOut> create(RefPtr<ActionInterval> inner);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    using EaseAction::EaseAction;
};

/// Overshoots and settles like a spring: 2^(−10t)·sin((t − p/4)·2π/p) + 1, period p.
class EaseElasticOut : public EaseAction {
  public:
    static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> inner, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    EaseElasticOut(RefPtr<ActionInterval> inner, float period)
        : EaseAction(std::move(inner)), period_(period) {}
    float period_;
};

}  // namespace eng
