#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace eng {

/// Makes the target visible.
class Show : public ActionInstant {
  public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

/// Hides the target.
class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

/// Runs a function. The function runs on the main thread during the action step; it may
/// remove the target from its parent or replace the scene.
class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void execute() override;
    RefPtr<Action> clone() const override { return create(fn_); }

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Removes the target from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create() { return RefPtr<RemoveSelf>(new RemoveSelf); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

}  // namespace eng
