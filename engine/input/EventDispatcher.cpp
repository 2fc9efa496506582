/*
 * Routes touch and key events to listeners by priority and remembers, for each touch id, which
 * listeners claimed the touch, so that its moves and its end go to those alone. Dispatches run
 * between beginDispatch() and endDispatch(), which count nesting in depth_. Handlers may add or
 * remove listeners meanwhile: additions are parked in the pending lists, removals set a flag, and
 * the outermost endDispatch() applies both. ListenerRegistration ties a listener's removal to the
 * lifetime of its owner.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

namespace {
template <class Entries>
void sortByPriority(Entries& e) {
    // Lower numbers come first and order breaks ties: priorities 5, -1, 5 added in that sequence
    // are served second, first, third.
    std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}
}  // namespace

// While an event is dispatched new listeners wait, so that they join after it.
template <class Entries, class Entry>
void EventDispatcher::addEntry(Entries& active, Entries& pending, Entry entry) {
    if (depth_ > 0) {
        pending.push_back(std::move(entry));
        return;
    }
    active.push_back(std::move(entry));
    sortByPriority(active);
}

void EventDispatcher::addTouchListener(RefPtr<TouchListener> l, int fixedPriority) {
    // Adding a listener twice keeps the first entry and its priority. An entry marked removed does
    // not count, so a handler may remove a listener and add it again at once.
    if (!l || hasListener(l.get())) return;
    addEntry(touch_, pendingTouch_, TouchEntry{std::move(l), fixedPriority, ++counter_});
}

void EventDispatcher::addKeyboardListener(RefPtr<KeyboardListener> l, int fixedPriority) {
    if (!l || hasListener(l.get())) return;
    addEntry(keys_, pendingKeys_, KeyEntry{std::move(l), fixedPriority, ++counter_});
}

// Marks the entries instead of erasing them, pending ones included, so a listener added and
// removed within one dispatch never joins. With no dispatch running, the endDispatch() call serves
// purely as the sweep.
void EventDispatcher::removeListener(const Ref* listener) {
    auto mark = [&](auto& entries) {
        for (auto& e : entries)
            if (e.listener.get() == listener) e.removed = true;
    };
    mark(touch_);
    mark(keys_);
    mark(pendingTouch_);
    mark(pendingKeys_);
    if (depth_ == 0) endDispatch();
}

bool EventDispatcher::hasListener(const Ref* listener) const {
    auto has = [&](const auto& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& e) { return !e.removed && e.listener.get() == listener; });
    };
    return has(touch_) || has(keys_) || has(pendingTouch_) || has(pendingKeys_);
}

std::size_t EventDispatcher::touchListenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(touch_.begin(), touch_.end(), [](auto& e) { return !e.removed; }));
}

// Leaves out pendingTouch_, so a listener removed and added again by a handler gets no touch
// events until the outermost endDispatch() moves it over.
bool EventDispatcher::isLive(const TouchListener* l) const {
    return std::any_of(touch_.begin(), touch_.end(),
                       [&](const TouchEntry& e) { return !e.removed && e.listener.get() == l; });
}

void EventDispatcher::endDispatch() {
    // Nested dispatches stop here: going from 2 to 1 returns, going from 1 to 0 sweeps. At 0 the
    // count is left alone, which is the call from removeListener().
    if (depth_ > 0 && --depth_ > 0) return;
    std::erase_if(touch_, [](const TouchEntry& e) { return e.removed; });
    std::erase_if(keys_, [](const KeyEntry& e) { return e.removed; });
    bool added = false;
    // Pending entries took their order number when they were added, so the sort below puts them in
    // the right place among equals.
    for (auto& e : pendingTouch_)
        if (!e.removed) touch_.push_back(std::move(e)), added = true;
    for (auto& e : pendingKeys_)
        if (!e.removed) keys_.push_back(std::move(e)), added = true;
    pendingTouch_.clear();
    pendingKeys_.clear();
    if (added) {
        sortByPriority(touch_);
        sortByPriority(keys_);
    }
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (!enabled_) return;
    if (active_.count(id)) finishTouch(id, location, true);  // a lost end: cancel the old touch first
    ActiveTouch& at = active_[id];
    at.touch = Touch{id, location, location, location};
    beginDispatch();
    // Snapshot: listeners added during dispatch wait; removed ones are skipped.
    std::vector<RefPtr<TouchListener>> order;
    for (auto& e : touch_)
        if (!e.removed) order.push_back(e.listener);
    for (auto& l : order) {
        if (!isLive(l.get()) || !l->enabled || !l->onTouchBegan) continue;
        Touch t = at.touch;
        if (!l->onTouchBegan(t)) continue;
        // The handler may have ended this touch through a nested event; without this check
        // active_[id] would create a new record for it.
        if (!active_.count(id)) break;
        active_[id].claimers.push_back(l);
        if (l->swallowTouches) break;
    }
    endDispatch();
    // A touch nobody claimed is forgotten, so its later moves and end are ignored and
    // hasActiveTouches() does not count it.
    if (auto it = active_.find(id); it != active_.end() && it->second.claimers.empty()) active_.erase(it);
    Node::markSceneChanged();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    if (!enabled_) return;
    auto it = active_.find(id);
    if (it == active_.end()) return;
    it->second.touch.previousLocation = it->second.touch.location;
    it->second.touch.location = location;
    const Touch snapshot = it->second.touch;
    // A copy, since a handler may finish the touch and so destroy the record. The enabled flag is
    // not consulted here: a listener disabled after claiming still gets the rest of the touch.
    const auto claimers = it->second.claimers;
    beginDispatch();
    for (const auto& l : claimers) {
        if (!isLive(l.get()) || !l->onTouchMoved) continue;
        Touch t = snapshot;
        l->onTouchMoved(t);
    }
    endDispatch();
    Node::markSceneChanged();
}

// An end that arrives while disabled is dropped and the record stays; the next touchBegan() with
// the same id then cancels it.
void EventDispatcher::touchEnded(int id, Vec2 location) {
    if (enabled_) finishTouch(id, location, false);
}

void EventDispatcher::touchCancelled(int id, Vec2 location) {
    if (enabled_) finishTouch(id, location, true);
}

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    // The record is taken out before any handler runs, so a handler that finishes the same id
    // again finds nothing and the claimers are told once.
    ActiveTouch at = std::move(it->second);
    active_.erase(it);
    at.touch.previousLocation = at.touch.location;
    at.touch.location = location;
    beginDispatch();
    for (const auto& l : at.claimers) {
        if (!isLive(l.get())) continue;
        // Handlers take the touch by reference, so each gets its own copy and cannot alter what
        // the next one sees.
        Touch t = at.touch;
        auto& fn = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (fn) fn(t);
    }
    endDispatch();
    Node::markSceneChanged();
}

void EventDispatcher::keyPressed(KeyCode key) {
    dispatchKey(key, &KeyboardListener::onKeyPressed);
}

void EventDispatcher::keyReleased(KeyCode key) {
    dispatchKey(key, &KeyboardListener::onKeyReleased);
    Node::markSceneChanged();
}

void EventDispatcher::dispatchKey(KeyCode key, KeyHandler handler) {
    if (!enabled_) return;
    beginDispatch();
    std::vector<RefPtr<KeyboardListener>> order;
    for (auto& e : keys_)
        if (!e.removed) order.push_back(e.listener);
    for (auto& l : order)
        if (hasListener(l.get()) && l->enabled && (l.get()->*handler)) (l.get()->*handler)(key);
    endDispatch();
}

// Forgets touches in progress without sending their claimers a cancel.
void EventDispatcher::clear() {
    touch_.clear();
    keys_.clear();
    pendingTouch_.clear();
    pendingKeys_.clear();
    active_.clear();
}

ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& o) noexcept {
    if (this != &o) {
        // Drops the registration held so far before taking over the other. Clearing the source's
        // dispatcher then keeps its destructor from removing the listener just moved.
        reset();
        dispatcher_ = o.dispatcher_;
        listener_ = std::move(o.listener_);
        o.dispatcher_ = nullptr;
    }
    return *this;
}

// Can be called repeatedly. The dispatcher is a plain pointer, so it must outlive an active
// registration.
void ListenerRegistration::reset() {
    if (dispatcher_ && listener_) dispatcher_->removeListener(listener_.get());
    listener_.reset();
    dispatcher_ = nullptr;
}

}  // namespace eng
