#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "engine/input/EventDispatcher.h"
#include "engine/math/Vec2.h"

namespace eng {

/// Turns a platform's pointers (the mouse, fingers under the platform's own ids) into the
/// engine's touches: the mouse is touch 0, and each finger gets the lowest free touch id from
/// 1 up for as long as it is down. Every platform's input translator feeds it the pointer
/// events it reads; it keeps the last place of each pointer that is down.
class TouchTracker {
  public:
    using Pointer = std::int64_t;
    /// The mouse, apart from every finger id a platform gives.
    static constexpr Pointer kMouse = std::numeric_limits<Pointer>::min();

    explicit TouchTracker(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    /// Each returns false and dispatches nothing when the pointer is already down (began) or
    /// not down (the others).
    bool began(Pointer pointer, Vec2 at);
    bool moved(Pointer pointer, Vec2 at);
    bool ended(Pointer pointer, Vec2 at);
    bool cancelled(Pointer pointer, Vec2 at);
    /// Cancels every touch that is down, at its last place (the window or page went away).
    void cancelAll();

    bool anyDown() const { return !down_.empty(); }
    /// Where a pointer that is down was last, or none.
    std::optional<Vec2> lastPlace(Pointer pointer) const;

  private:
    struct Touch {
        int id;
        Vec2 last;
    };
    int nextFingerTouchId() const;
    bool finish(Pointer pointer, Vec2 at, bool cancel);

    EventDispatcher& dispatcher_;
    std::map<Pointer, Touch> down_;  // the mouse first: it has the smallest key
};

}  // namespace eng
