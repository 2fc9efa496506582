#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

/// Runs actions one after the other; time left over by one passes on to the next in the
/// same frame. A call back that stops the target's actions ends the sequence at once.
class Sequence : public Action {
  public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<Action>> actions);
    static RefPtr<Sequence> create(std::vector<RefPtr<Action>> actions);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    double getDuration() const override;
    RefPtr<Action> clone() const override;

  private:
    explicit Sequence(std::vector<RefPtr<Action>> actions) : actions_(std::move(actions)) {}
    std::vector<RefPtr<Action>> actions_;
    std::size_t current_ = 0;
    bool done_ = false;
    bool stopped_ = false;
};

/// Runs actions at the same time; done when the longest is done.
class Spawn : public Action {
  public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<Action>> actions);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    double getDuration() const override;
    RefPtr<Action> clone() const override;

  private:
    explicit Spawn(std::vector<RefPtr<Action>> actions) : actions_(std::move(actions)) {}
    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> finished_;
    double elapsed_ = 0.0;
    bool done_ = false;
    bool stopped_ = false;
};

/// Repeats an action a number of times.
class Repeat : public Action {
  public:
    static RefPtr<Repeat> create(RefPtr<Action> inner, unsigned times);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    double getDuration() const override { return inner_->getDuration() * times_; }
    RefPtr<Action> clone() const override { return create(inner_->clone(), times_); }

  private:
    Repeat(RefPtr<Action> inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool done_ = false;
    bool stopped_ = false;
};

/// Repeats an action until it is stopped.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(RefPtr<Action> inner);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RefPtr<Action> clone() const override { return create(inner_->clone()); }

  private:
    explicit RepeatForever(RefPtr<Action> inner) : inner_(std::move(inner)) {}
    RefPtr<Action> inner_;
    bool stopped_ = false;
};

}  // namespace eng
