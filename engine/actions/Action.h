#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

/// Something that changes a node over time. Actions are value-like: build one, hand it to
/// Node::runAction, and the action manager owns it until it is done or stopped.
///
/// Time: an action run during frame N is first stepped in frame N + 1. An interval action of
/// duration d writes its final value, and is done, in the first frame at or after d seconds.
/// Time left over in that frame passes on to the next action of a sequence, so a call back
/// after a move runs in the same frame as the move's final value.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    /// Called once when the action ends or is stopped.
    virtual void stop();
    virtual double getDuration() const { return 0.0; }
    /// Time that the last step had beyond the end of the action.
    double overflow() const { return overflow_; }
    /// A fresh copy, not started.
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;  // not owned: the action manager drops the action with its target
    double overflow_ = 0.0;

  private:
    int tag_ = kInvalidTag;
};

/// An action with a duration whose progress t runs from 0 to 1.
class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return duration_; }
    /// Applies progress t in [0, 1] (eased actions may pass values outside).
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;

  private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

/// An action that does its work at once.
class ActionInstant : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace eng
