#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Node;

/// Owns every running action. Actions step in the order they were run; an action run during
/// a frame (from beginFrame on, including during the update) waits for the next frame's
/// update; an action removed during an update is not stepped again. Only actions of nodes
/// that are running (on the stage) advance.
class ActionManager {
  public:
    void addAction(RefPtr<Action> action, Node* target);
    /// Opens a frame: actions run from now until the end of the next update are first stepped
    /// in the following frame (say, one run in onEnter while a scene replacement is applied).
    void beginFrame() { holdNew_ = true; }
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    std::size_t size() const;
    /// Whether the next update would step any action (one on a node that is running).
    bool hasRunningActions() const;
    /// Steps every action by dt seconds; returns whether any action stepped.
    bool update(double dt);
    void clear();

  private:
    struct Entry {
        Node* target;  // not owned: the node removes its entries when it is cleaned up or destroyed
        RefPtr<Action> action;
        bool fresh;  // run during the current frame: not stepped before the next one
    };
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool holdNew_ = false;
    bool needsCompaction_ = false;
};

}  // namespace eng
