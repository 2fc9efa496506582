#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

/// One-shot callbacks owned by a node. A callback runs in the first frame at or after its
/// delay, counted from the frame after it was scheduled; callbacks scheduled while the
/// scheduler runs wait for the next frame. Only callbacks of running nodes count down.
/// Scheduling again under the same key on the same node replaces the earlier callback.
class Scheduler {
public:
    void scheduleOnce(Node* target, std::function<void()> fn, double delay, const std::string& key);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    std::size_t size() const;
    /// Advances every timer by dt; returns whether any callback ran.
    bool update(double dt);
    void clear();

private:
    struct Timer {
        Node* target;  // not owned: a node cancels its timers when cleaned up or destroyed
        std::function<void()> fn;
        double remaining;
        std::string key;
        bool fresh;  // scheduled during the current update
    };
    void compact();

    std::vector<Timer> timers_;
    bool updating_ = false;
};

}  // namespace eng
