/*
 * Declares the actions that change a node gradually, plus a plain wait. Objects come from
 * create(), as the constructors are private, and hold a goal or an offset; the from_ values are
 * filled in by startWithTarget(), which must therefore run before update().
 */
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace eng {

/// Moves the target to an absolute position.
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(double duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Only the duration and the goal are copied; the clone records its own starting position when
    // it is started.
    RefPtr<Action> clone() const override { return create(duration_, to_); }

  private:
    MoveTo(double d, Vec2 to) : ActionInterval(d), to_(to) {}
    Vec2 from_, to_;
};

/// Moves the target by an offset from where it is when the action starts.
class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The offset is kept rather than an end point, so a clone started elsewhere ends elsewhere.
    RefPtr<Action> clone() const override { return create(duration_, delta_); }

  private:
    MoveBy(double d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 from_, delta_;
};

/// Scales the target to absolute per-axis scales.
class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(double duration, float s) { return create(duration, s, s); }
    static RefPtr<ScaleTo> create(double duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, toX_, toY_); }

  private:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    // The starting scales of 1 are replaced in startWithTarget(); toX_ and toY_ are set by the
    // constructor.
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

/// Fades the target's opacity to a value.
class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(double duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, to_); }

  private:
    FadeTo(double d, std::uint8_t to) : ActionInterval(d), to_(to) {}
    std::uint8_t from_ = 255, to_;
};

/// Rotates the target by an angle in degrees, clockwise.
class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, delta_); }

  private:
    RotateBy(double d, float delta) : ActionInterval(d), delta_(delta) {}
    // from_ is read anew at each start, so repeated runs add up: four runs of 90 degrees turn the
    // target by 360.
    float from_ = 0, delta_;
};

/// Waits.
class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(double duration);
    // Nothing changes on the target; the wait comes from the duration held by the base class.
    void update(float) override {}
    RefPtr<Action> clone() const override { return create(duration_); }

  private:
    explicit DelayTime(double d) : ActionInterval(d) {}
};

}  // namespace eng
