#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace eng {

/// A one-by-one touch listener. A listener claims a touch by returning true from
/// onTouchBegan; it then alone (with other claimers of lower priority that did not swallow)
/// receives the touch's moves and its end or cancel.
class TouchListener : public Ref {
  public:
    static RefPtr<TouchListener> create() { return RefPtr<TouchListener>(new TouchListener); }
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    bool swallowTouches = false;
    bool enabled = true;

  private:
    TouchListener() = default;
};

/// Reports key presses and releases.
class KeyboardListener : public Ref {
  public:
    static RefPtr<KeyboardListener> create() { return RefPtr<KeyboardListener>(new KeyboardListener); }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    bool enabled = true;

  private:
    KeyboardListener() = default;
};

/// Serves listeners in ascending order of their fixed priority (equal priorities in the order
/// they were added). Listeners added while an event is dispatched join after it; removed ones
/// get no further events at once.
class EventDispatcher {
  public:
    void addTouchListener(RefPtr<TouchListener> l, int fixedPriority);
    void addKeyboardListener(RefPtr<KeyboardListener> l, int fixedPriority);
    void removeListener(const Ref* listener);
    bool hasListener(const Ref* listener) const;
    std::size_t touchListenerCount() const;
    /// Whether a touch is down (begun, and neither ended nor cancelled).
    bool hasActiveTouches() const { return !active_.empty(); }
    /// While disabled (during a scene transition) every event is dropped.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void clear();

  private:
    struct TouchEntry {
        RefPtr<TouchListener> listener;
        int priority;
        unsigned order;
        bool removed = false;
    };
    struct KeyEntry {
        RefPtr<KeyboardListener> listener;
        int priority;
        unsigned order;
        bool removed = false;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimers;  // served while their entry is not removed
    };
    template <class Entries, class Entry>
    void addEntry(Entries& active, Entries& pending, Entry entry);
    void finishTouch(int id, Vec2 location, bool cancelled);
    /// One key event to every live listener, in registration order.
    using KeyHandler = std::function<void(KeyCode)> KeyboardListener::*;
    void dispatchKey(KeyCode key, KeyHandler handler);
    bool isLive(const TouchListener* l) const;
    void beginDispatch() { ++depth_; }
    void endDispatch();

    std::vector<TouchEntry> touch_;
    std::vector<KeyEntry> keys_;
    std::vector<TouchEntry> pendingTouch_;
    std::vector<KeyEntry> pendingKeys_;
    std::map<int, ActiveTouch> active_;
    unsigned counter_ = 0;
    int depth_ = 0;
    bool enabled_ = true;
};

/// A registration that removes its listener when destroyed: keep it as a member of the
/// object that owns the handlers, so a listener never outlives the code it calls.
class ListenerRegistration {
  public:
    ListenerRegistration() = default;
    ListenerRegistration(EventDispatcher* d, RefPtr<Ref> listener)
        : dispatcher_(d), listener_(std::move(listener)) {}
    ListenerRegistration(ListenerRegistration&& o) noexcept { *this = std::move(o); }
    ListenerRegistration& operator=(ListenerRegistration&& o) noexcept;
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;
    ~ListenerRegistration() { reset(); }
    void reset();
    bool active() const { return listener_ != nullptr; }

  private:
    EventDispatcher* dispatcher_ = nullptr;
    RefPtr<Ref> listener_;
};

}  // namespace eng
