#pragma once

#include <array>
#include <vector>

#include "board/BoardRules.h"
#include "engine/math/Vec2.h"

namespace tessellon::tutorial {

/// One step of the tutorial: the piece, the board drawing, the gap, where the target frame
/// blinks, the darkening rectangles and the hand's path.
struct StepLayout {
    int shape;
    /// Rows from the top (row 9) down; one character per column: a colour digit, '.' for no
    /// brick, 'o' for the gap.
    std::array<const char*, board::kBoardCells> rows;
    eng::Vec2 targetPosition;
    float targetRotation;
    eng::Vec2 targetScale;
    std::vector<eng::Rect> darkening;
    eng::Vec2 handStart, circleStart, handGoal, circleGoal;
};

const StepLayout& stepLayout(int step);

}  // namespace tessellon::tutorial
