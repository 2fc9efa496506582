#include "platform/web/CanvasInput.h"

namespace tessellon::web {

eng::Vec2 canvasPointToDesign(const CanvasPoint& point, eng::Size design) {
    if (point.width <= 0 || point.height <= 0) return {0, 0};
    return {static_cast<float>(design.x * point.x / point.width),
            static_cast<float>(design.y - design.y * point.y / point.height)};
}

int CanvasInput::nextFingerTouchId() const {
    int id = 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [browserId, active] : active_) {
            if (active.touchId == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    return id;
}

void CanvasInput::handle(Phase phase, int browserId, const CanvasPoint& point) {
    const eng::Vec2 location = canvasPointToDesign(point);
    auto found = active_.find(browserId);
    switch (phase) {
        case Phase::Began: {
            if (found != active_.end()) return;  // a second press of a touch already down
            const int touchId = browserId == kMouse ? 0 : nextFingerTouchId();
            active_[browserId] = {touchId, location};
            dispatcher_.touchBegan(touchId, location);
            return;
        }
        case Phase::Moved:
            if (found == active_.end() || found->second.last == location) return;
            found->second.last = location;
            dispatcher_.touchMoved(found->second.touchId, location);
            return;
        case Phase::Ended:
        case Phase::Cancelled: {
            if (found == active_.end()) return;
            const int touchId = found->second.touchId;
            active_.erase(found);
            if (phase == Phase::Ended)
                dispatcher_.touchEnded(touchId, location);
            else
                dispatcher_.touchCancelled(touchId, location);
            return;
        }
    }
}

void CanvasInput::cancelAll() {
    std::map<int, Active> cut;
    cut.swap(active_);
    for (const auto& [browserId, active] : cut) dispatcher_.touchCancelled(active.touchId, active.last);
}

}  // namespace tessellon::web
