/*
 * Routes one SDL event at a time: handle picks the mouse, finger or key path by event type, and
 * positions become design units before they reach the touch tracker. Mouse and fingers share that
 * tracker under separate ids, while key events go straight to the dispatcher. The view and window
 * size come in with each event, so no copy of them is kept here that a resize could make stale.
 */
#include "platform/desktop/InputTranslator.h"

#include <SDL.h>

namespace tessellon::desktop {

namespace {
bool isBackKey(const SDL_Keysym& key) {
    return key.sym == SDLK_ESCAPE || key.sym == SDLK_BACKSPACE || key.scancode == SDL_SCANCODE_AC_BACK;
}
}  // namespace

eng::Vec2 windowPointToDesign(const eng::View& view, eng::Size windowPoints, eng::Vec2 point) {
    const eng::Size frame = view.getFrameSize();
    // An empty window size skips the scaling, which would divide by zero, and the point is then
    // taken as pixels. With 800 points across 1600 pixels, x = 100 becomes 100 * 1600 / 800 = 200.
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
        // Keys act on release only, so the repeated key-downs of a held key dispatch nothing; they
        // reach the default case and return false.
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
    using eng::TouchTracker;
    if (event.type == SDL_MOUSEMOTION) {
        // Motion without the left button held is mere hovering: it counts as input but moves no
        // touch.
        if (!(event.motion.state & SDL_BUTTON_LMASK)) return true;
        touches_.moved(TouchTracker::kMouse, windowPointToDesign(view, windowPoints,
                                                                 {static_cast<float>(event.motion.x),
                                                                  static_cast<float>(event.motion.y)}));
        return true;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return true;
    const eng::Vec2 at = windowPointToDesign(
        view, windowPoints, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    if (event.type == SDL_MOUSEBUTTONDOWN)
        touches_.began(TouchTracker::kMouse, at);
    else
        touches_.ended(TouchTracker::kMouse, at);
    return true;
}

bool InputTranslator::handleFinger(const SDL_Event& event, const eng::View& view) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    const eng::Size frame = view.getFrameSize();
    // SDL gives finger positions as fractions of the window, so they scale straight to pixels
    // without the size in points: 0.5 of a 1600-pixel frame is 800.
    const eng::Vec2 at = view.pixelToDesign({f.x * frame.x, f.y * frame.y});
    // A repeated down keeps the first; a motion or up of a finger that began before we were
    // listening is dropped.
    if (event.type == SDL_FINGERDOWN)
        touches_.began(f.fingerId, at);
    else if (event.type == SDL_FINGERMOTION)
        touches_.moved(f.fingerId, at);
    else
        touches_.ended(f.fingerId, at);
    return true;
}

void InputTranslator::handleKey(const SDL_Event& event) {
    dispatcher_.keyReleased(isBackKey(event.key.keysym) ? eng::KeyCode::Back : eng::KeyCode::Other);
}

void InputTranslator::cancelAll() {
    touches_.cancelAll();
}

}  // namespace tessellon::desktop
