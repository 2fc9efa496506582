#pragma once

#include "engine/math/Vec2.h"

namespace eng {

/// One finger (or the mouse) on the screen, in design units, y up.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    int getId() const { return id; }
};

enum class KeyCode {
    Back,  // Escape, Backspace and the phone's back key
    Other,
};

}  // namespace eng
