#pragma once

#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchTracker.h"
#include "engine/math/Vec2.h"

namespace tessellon::web {

/// Where the canvas is on the page, in CSS pixels: the point's offset from the canvas's top
/// left corner and the canvas's displayed size.
struct CanvasPoint {
    double x = 0, y = 0;
    double width = 0, height = 0;
};

/// A point on the canvas in design units (y up): its share of the canvas's displayed size is
/// the same share of the view's frame, which the view maps to its design area as it maps every
/// pixel. The canvas shows the whole frame, so on a 480 × 800 design area x = 480 · x / width
/// and y = 800 − 800 · y / height.
eng::Vec2 canvasPointToDesign(const CanvasPoint& point, const eng::View& view);

/// Turns the page's mouse and touch events into the engine's touches (through the engine's
/// TouchTracker: the mouse is touch 0, fingers count from 1 whatever number the browser gives
/// them). A move that does not change the place is dropped. The game itself refuses a second
/// finger while one is down.
class CanvasInput {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    /// The browser's id of the mouse, apart from every finger's.
    static constexpr int kMouse = -1;

    explicit CanvasInput(eng::EventDispatcher& dispatcher) : touches_(dispatcher) {}

    void handle(Phase phase, int browserId, const CanvasPoint& point, const eng::View& view);
    /// Ends every touch that is down as cancelled (the page was hidden under the finger).
    void cancelAll() { touches_.cancelAll(); }
    bool anyTouchDown() const { return touches_.anyDown(); }

  private:
    eng::TouchTracker touches_;  // fingers by the browser's id
};

}  // namespace tessellon::web
