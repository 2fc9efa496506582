/*
 * Keeps a record of each pointer that is down, with its touch id and last place, and forwards
 * accepted events to the dispatcher under that id. The record is updated before the dispatcher is
 * called, so handlers that call back in see the new state.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
constexpr int kMouseTouchId = 0;
}

int TouchTracker::nextFingerTouchId() const {
    int id = kMouseTouchId + 1;
    // With fingers on ids 1 and 3 the search stops at 2; the mouse's id is never handed out.
    while (std::any_of(down_.begin(), down_.end(), [&](const auto& entry) { return entry.second.id == id; }))
        ++id;
    return id;
}

bool TouchTracker::began(Pointer pointer, Vec2 at) {
    if (down_.contains(pointer)) return false;
    const int id = pointer == kMouse ? kMouseTouchId : nextFingerTouchId();
    down_[pointer] = {id, at};
    dispatcher_.touchBegan(id, at);
    return true;
}

bool TouchTracker::moved(Pointer pointer, Vec2 at) {
    const auto found = down_.find(pointer);
    if (found == down_.end()) return false;
    found->second.last = at;
    dispatcher_.touchMoved(found->second.id, at);
    return true;
}

bool TouchTracker::ended(Pointer pointer, Vec2 at) {
    return finish(pointer, at, false);
}

bool TouchTracker::cancelled(Pointer pointer, Vec2 at) {
    return finish(pointer, at, true);
}

bool TouchTracker::finish(Pointer pointer, Vec2 at, bool cancel) {
    const auto found = down_.find(pointer);
    if (found == down_.end()) return false;
    // Copied out because the erase destroys the entry. The id is free for a new finger by the time
    // handlers run.
    const int id = found->second.id;
    down_.erase(found);
    if (cancel)
        dispatcher_.touchCancelled(id, at);
    else
        dispatcher_.touchEnded(id, at);
    return true;
}

void TouchTracker::cancelAll() {
    // Empties the map first, so handlers cannot disturb the loop and anyDown() is already false
    // for the first of them.
    const auto down = std::exchange(down_, {});
    for (const auto& [pointer, touch] : down) dispatcher_.touchCancelled(touch.id, touch.last);
}

std::optional<Vec2> TouchTracker::lastPlace(Pointer pointer) const {
    const auto found = down_.find(pointer);
    if (found == down_.end()) return std::nullopt;
    return found->second.last;
}

}  // namespace eng
