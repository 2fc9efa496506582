#include "platform/desktop/InputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace tessellon::desktop {

namespace {
constexpr int kMouseTouchId = 0;

bool isBackKey(const SDL_Keysym& key) {
    return key.sym == SDLK_ESCAPE || key.sym == SDLK_BACKSPACE || key.scancode == SDL_SCANCODE_AC_BACK;
}
}  // namespace

eng::Vec2 windowPointToDesign(const eng::View& view, eng::Size windowPoints, eng::Vec2 point) {
    const eng::Size frame = view.getFrameSize();
    if (windowPoints.x > 0 && windowPoints.y > 0) {
        point = {point.x * frame.x / windowPoints.x, point.y * frame.y / windowPoints.y};
    }
    return view.pixelToDesign(point);
}

bool InputTranslator::handle(const SDL_Event& event, const eng::View& view, eng::Size windowPoints) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return handleMouse(event, view, windowPoints);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return handleFinger(event, view);
        case SDL_KEYUP:
            handleKey(event);
            return true;
        default:
            return false;
    }
}

bool InputTranslator::handleMouse(const SDL_Event& event, const eng::View& view, eng::Size windowPoints) {
    // Motion and button events share `which` at the same offset, but read each through its own member.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID) return true;
    if (event.type == SDL_MOUSEMOTION) {
        if (!mouseDown_ || !(event.motion.state & SDL_BUTTON_LMASK)) return true;
        lastMouse_ = windowPointToDesign(
            view, windowPoints, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        dispatcher_.touchMoved(kMouseTouchId, lastMouse_);
        return true;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return true;
    lastMouse_ = windowPointToDesign(
        view, windowPoints, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        dispatcher_.touchBegan(kMouseTouchId, lastMouse_);
    } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        dispatcher_.touchEnded(kMouseTouchId, lastMouse_);
    }
    return true;
}

bool InputTranslator::handleFinger(const SDL_Event& event, const eng::View& view) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    const eng::Size frame = view.getFrameSize();
    const eng::Vec2 at = view.pixelToDesign({f.x * frame.x, f.y * frame.y});
    const auto found = fingers_.find(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (found != fingers_.end()) return true;  // a repeated down: the first one holds
        const int id = nextFingerTouchId();
        fingers_[f.fingerId] = {id, at};
        dispatcher_.touchBegan(id, at);
        return true;
    }
    if (found == fingers_.end()) return true;  // began before we were listening
    const int id = found->second.id;
    if (event.type == SDL_FINGERMOTION) {
        found->second.last = at;
        dispatcher_.touchMoved(id, at);
    } else {
        fingers_.erase(found);
        dispatcher_.touchEnded(id, at);
    }
    return true;
}

void InputTranslator::handleKey(const SDL_Event& event) {
    dispatcher_.keyReleased(isBackKey(event.key.keysym) ? eng::KeyCode::Back : eng::KeyCode::Other);
}

int InputTranslator::nextFingerTouchId() const {
    int id = kMouseTouchId + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& entry) { return entry.second.id == id; }))
        ++id;
    return id;
}

void InputTranslator::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        dispatcher_.touchCancelled(kMouseTouchId, lastMouse_);
    }
    const auto fingers = std::exchange(fingers_, {});
    for (const auto& [finger, touch] : fingers) dispatcher_.touchCancelled(touch.id, touch.last);
}

}  // namespace tessellon::desktop
