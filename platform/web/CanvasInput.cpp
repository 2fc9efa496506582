/*
 * Scales a pointer's place from the canvas's displayed size to the view's frame, then to design
 * units, and hands it to the touch tracker by phase.
 */
#include "platform/web/CanvasInput.h"

namespace tessellon::web {

eng::Vec2 canvasPointToDesign(const CanvasPoint& point, const eng::View& view) {
    // A canvas without a size would divide by zero. The event still goes on, at the origin, so an
    // end or cancel is not lost.
    if (point.width <= 0 || point.height <= 0) return {0, 0};
    const eng::Size frame = view.getFrameSize();
    // A canvas shown 240 wide over a 480-pixel frame turns x = 60 into pixel 120.
    return view.pixelToDesign({static_cast<float>(point.x * frame.x / point.width),
                               static_cast<float>(point.y * frame.y / point.height)});
}

void CanvasInput::handle(Phase phase, int browserId, const CanvasPoint& point, const eng::View& view) {
    const eng::Vec2 at = canvasPointToDesign(point, view);
    const eng::TouchTracker::Pointer pointer = browserId == kMouse ? eng::TouchTracker::kMouse : browserId;
    switch (phase) {
        case Phase::Began:
            touches_.began(pointer, at);
            return;
        case Phase::Moved:
            if (touches_.lastPlace(pointer) != at) touches_.moved(pointer, at);
            return;
        case Phase::Ended:
            touches_.ended(pointer, at);
            return;
        case Phase::Cancelled:
            touches_.cancelled(pointer, at);
            return;
    }
}

}  // namespace tessellon::web
