/*
 * Turns the corners of draw commands, in design units with y up, into output pixels with y down.
 * Nothing is kept between calls: placeUpright's result feeds softwarePixels, and
 * groupPixelOffset's feeds uncoveredStrips. Conversions to int all go through wholePixels, which
 * truncates; solid edges and group offsets are rounded first.
 */
#include "engine/render/QuadPlacement.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Whole pixels far beyond any output, but within int: a node placed absurdly far away is
// drawn (clipped away) instead of reaching an out-of-range conversion.
constexpr float kFarPixels = 16777216.0f;

// Converting NaN or a float beyond int's range is undefined, and clamp lets NaN through, so NaN
// becomes 0 first.
int wholePixels(float v) {
    return static_cast<int>(std::isnan(v) ? 0.0f : std::clamp(v, -kFarPixels, kFarPixels));
}

int roundedPixels(float v) {
    return wholePixels(std::round(v));
}
}  // namespace

// Compares exactly, so the slightest tilt counts as turned, and so does a quarter turn.
bool isAxisAligned(const DrawCommand& c) {
    return c.corners[0].y == c.corners[1].y && c.corners[0].x == c.corners[3].x &&
           c.corners[2].x == c.corners[1].x && c.corners[2].y == c.corners[3].y;
}

UprightQuad placeUpright(const DrawCommand& c, const OutputMapping& m) {
    const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
    const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
    // As y is turned over, an unmirrored quad has its top at the smaller y; y1 > y0 therefore
    // means mirrored.
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0), x1<x0, y1> y0};
}

PixelRect softwarePixels(const UprightQuad& q) {
    return {wholePixels(q.x), wholePixels(q.y), wholePixels(q.w), wholePixels(q.h)};
}

PixelRect solidPixels(const DrawCommand& c, const OutputMapping& m) {
    const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
    const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
    const int left = roundedPixels(std::min(x0, x1));
    const int right = roundedPixels(std::max(x0, x1));
    const int top = roundedPixels(std::min(y0, y1));
    const int bottom = roundedPixels(std::max(y0, y1));
    // Edges at 10.4 and 20.6 give left 10 and width 11; a neighbour starting at 20.6 begins at 21,
    // exactly where this one ends.
    return {left, top, right - left, bottom - top};
}

PixelRect sourcePixels(const Rect& r) {
    return {wholePixels(r.origin.x), wholePixels(r.origin.y), wholePixels(r.size.x), wholePixels(r.size.y)};
}

PixelRect groupPixelOffset(const DrawCommand& c, const OutputMapping& m) {
    return {roundedPixels(c.groupOffset.x * m.sx), roundedPixels(-c.groupOffset.y * m.sy), 0, 0};
}

UncoveredStrips uncoveredStrips(PixelRect offset, int width, int height) {
    const int w = width, h = height;
    // An offset beyond the output makes the side strip cover everything and leaves the end strip
    // empty.
    const int dx = std::clamp(offset.x, -w, w), dy = std::clamp(offset.y, -h, h);
    const PixelRect side = dx >= 0 ? PixelRect{0, 0, dx, h} : PixelRect{w + dx, 0, -dx, h};
    const int x = dx >= 0 ? dx : 0, across = w - (dx >= 0 ? dx : -dx);
    // For 100 × 50 moved by (10, -5), side is {0, 0, 10, 50} and end is {10, 45, 90, 5}.
    const PixelRect end = dy >= 0 ? PixelRect{x, 0, across, dy} : PixelRect{x, h + dy, across, -dy};
    return {side, end};
}

UprightQuad cornerSpan(const DrawCommand& c, const OutputMapping& m) {
    float minX = m.px(c.corners[0].x), maxX = minX, minY = m.py(c.corners[0].y), maxY = minY;
    for (const Vec2& corner : c.corners) {
        minX = std::min(minX, m.px(corner.x));
        maxX = std::max(maxX, m.px(corner.x));
        minY = std::min(minY, m.py(corner.y));
        maxY = std::max(maxY, m.py(corner.y));
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
