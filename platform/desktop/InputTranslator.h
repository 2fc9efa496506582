#pragma once

#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchTracker.h"

union SDL_Event;

namespace tessellon::desktop {

/// Window points (y down) to design units (y up): points are scaled to the view's pixels first,
/// so a high-DPI window, whose renderer has more pixels than the window has points, maps right.
eng::Vec2 windowPointToDesign(const eng::View& view, eng::Size windowPoints, eng::Vec2 point);

/// Turns SDL's mouse, finger and key events into the engine's touches and keys. The left mouse
/// button is touch 0; each finger gets its own touch id from 1 up for as long as it is down.
/// SDL's mouse events synthesised from fingers are ignored, so a finger is not counted twice.
class InputTranslator {
  public:
    explicit InputTranslator(eng::EventDispatcher& dispatcher)
        : dispatcher_(dispatcher), touches_(dispatcher) {}

    /// Dispatches `event` when it is input; returns whether it was.
    bool handle(const SDL_Event& event, const eng::View& view, eng::Size windowPoints);
    /// Cancels every touch that is down (the window went away under the finger).
    void cancelAll();
    bool anyTouchDown() const { return touches_.anyDown(); }

  private:
    bool handleMouse(const SDL_Event& event, const eng::View& view, eng::Size windowPoints);
    bool handleFinger(const SDL_Event& event, const eng::View& view);
    void handleKey(const SDL_Event& event);

    eng::EventDispatcher& dispatcher_;
    eng::TouchTracker touches_;  // fingers by SDL finger id
};

}  // namespace tessellon::desktop
