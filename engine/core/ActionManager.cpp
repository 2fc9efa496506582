/*
 * Keeps running actions in one list and steps them in insertion order. Removal only empties an
 * entry's target; compact() erases such entries later, not before the stepping loop has ended, so
 * the indexes that loop uses stay valid. Actions added during a frame are marked fresh and skipped
 * until that frame's update is over.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

void ActionManager::addAction(RefPtr<Action> action, Node* target) {
    if (!action || !target) return;
    action->startWithTarget(target);
    entries_.push_back({target, std::move(action), holdNew_ || updating_});
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (e.action.get() == action && e.target) {
            RefPtr<Action> keep = e.action;
            // Emptied before stop(), so a removal made from inside it does not match this entry
            // again.
            e.target = nullptr;
            needsCompaction_ = true;
            keep->stop();
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Stopping waits until the loop is done, because stop() may run code that changes entries_.
    std::vector<RefPtr<Action>> stopped;
    for (auto& e : entries_) {
        if (e.target == target) {
            stopped.push_back(e.action);
            e.target = nullptr;
            needsCompaction_ = true;
        }
    }
    for (auto& a : stopped) a->stop();
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (e.target == target && e.action->getTag() == tag) {
            removeAction(e.action.get());
            // Only the first match goes. The loop must end here, since removeAction() may have
            // compacted the list.
            return;
        }
    }
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; }));
}

std::size_t ActionManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.target != nullptr; }));
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.target && e.target->isRunning(); });
}

bool ActionManager::update(double dt) {
    updating_ = true;
    bool stepped = false;
    // Fixed before stepping: with 3 entries, one added by the second action lands at index 3 and
    // is not visited.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].target || entries_[i].fresh || !entries_[i].target->isRunning()) continue;
        // Strong references: the action's call back may remove and release its own node.
        RefPtr<Node> target(entries_[i].target);
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        stepped = true;
        // The vector may have grown during the step; index i still names the same entry.
        if (entries_[i].target && action->isDone()) {
            entries_[i].target = nullptr;
            needsCompaction_ = true;
            action->stop();
        }
    }
    updating_ = false;
    holdNew_ = false;
    // Covers entries held since beginFrame() too, so all of them may step at the next update.
    for (auto& e : entries_) e.fresh = false;
    compact();
    return stepped;
}

void ActionManager::clear() {
    // Actions are dropped without a stop() call, unlike in the other removals.
    for (auto& e : entries_) e.target = nullptr;
    needsCompaction_ = true;
    if (!updating_) compact();
}

void ActionManager::compact() {
    if (!needsCompaction_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
    needsCompaction_ = false;
}

}  // namespace eng
