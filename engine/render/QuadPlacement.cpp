#include "engine/render/QuadPlacement.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool isAxisAligned(const DrawCommand& c) {
    return c.corners[0].y == c.corners[1].y && c.corners[0].x == c.corners[3].x &&
           c.corners[2].x == c.corners[1].x && c.corners[2].y == c.corners[3].y;
}

UprightQuad placeUpright(const DrawCommand& c, const OutputMapping& m) {
    const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
    const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0), x1<x0, y1> y0};
}

PixelRect softwarePixels(const UprightQuad& q) {
    return {static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.w), static_cast<int>(q.h)};
}

PixelRect solidPixels(const DrawCommand& c, const OutputMapping& m) {
    const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
    const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
    const int left = static_cast<int>(std::lround(std::min(x0, x1)));
    const int right = static_cast<int>(std::lround(std::max(x0, x1)));
    const int top = static_cast<int>(std::lround(std::min(y0, y1)));
    const int bottom = static_cast<int>(std::lround(std::max(y0, y1)));
    return {left, top, right - left, bottom - top};
}

}  // namespace eng
