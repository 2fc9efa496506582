#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

/// One-shot callbacks owned by a node. A callback runs in the first frame at or after its
/// delay, counted from the frame after it was scheduled: callbacks scheduled during a frame
/// (from beginFrame on, including while the scheduler runs) wait for the next frame. Only
/// callbacks of running nodes count down.
/// Scheduling again under the same key on the same node replaces the earlier callback.
class Scheduler {
  public:
    void scheduleOnce(Node* target, std::function<void()> fn, double delay, const std::string& key);
    /// Opens a frame: callbacks scheduled from now until the end of the next update (say, in
    /// an action's call back earlier in the frame) start counting down in the following frame.
    void beginFrame() { holdNew_ = true; }
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    std::size_t size() const;
    /// Advances every timer by dt; returns whether any callback ran.
    bool update(double dt);
    /// Seconds until the next callback of a running node comes due (0 when one is due or was
    /// scheduled during the current frame), or infinity when none is waiting.
    double secondsUntilNextDue() const;
    /// Counts time in which no frame ran (the loop slept until the next callback or an input)
    /// toward every callback waiting on a running node. Nothing runs here: one that came due
    /// runs in the next update, as it would have in the frame at that moment.
    void advanceWithoutRunning(double seconds);
    void clear();

  private:
    struct Timer {
        Node* target;  // not owned: a node cancels its timers when cleaned up or destroyed
        std::function<void()> fn;
        double remaining;
        std::string key;
        bool fresh;  // scheduled during the current frame
    };
    void compact();

    std::vector<Timer> timers_;
    bool updating_ = false;
    bool holdNew_ = false;
};

}  // namespace eng
