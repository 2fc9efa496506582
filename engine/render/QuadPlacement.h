#pragma once

#include "engine/render/RenderQueue.h"

namespace eng {

/// Design units to output pixels: the design area stretched over the output, y down.
struct OutputMapping {
    float sx = 1, sy = 1, outH = 0;
    float px(float x) const { return x * sx; }
    float py(float y) const { return outH - y * sy; }
    bool operator==(const OutputMapping&) const = default;
};

/// A rectangle of whole output pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

/// Whether the quad is an upright rectangle, perhaps mirrored, rather than a turned one.
bool isAxisAligned(const DrawCommand& c);

/// Where an upright quad lands on the output, in fractional pixels, and how it is mirrored.
struct UprightQuad {
    float x = 0, y = 0, w = 0, h = 0;
    bool flipX = false, flipY = false;
};
UprightQuad placeUpright(const DrawCommand& c, const OutputMapping& m);

/// The output area, in fractional pixels, that a quad's corners span (for a turned quad, the
/// upright rectangle around it).
UprightQuad cornerSpan(const DrawCommand& c, const OutputMapping& m);

/// The whole pixels that SDL's software renderer draws an upright picture into: it truncates
/// the position and the size. Drawing passes exactly these, so the two always agree. Values
/// far beyond any output are clamped, as are the others below.
PixelRect softwarePixels(const UprightQuad& q);

/// The whole pixels of an upright solid rectangle, rounded edge by edge: rectangles that meet
/// in design units meet on screen too, without a seam or a doubly blended line between them.
PixelRect solidPixels(const DrawCommand& c, const OutputMapping& m);

/// A texture rectangle in whole pixels (sheets are checked against their texture on loading).
PixelRect sourcePixels(const Rect& r);

/// A picture of the whole output moved by `offset` whole pixels leaves up to two strips of the
/// output uncovered: the side one (the whole height) and the end one (without the corner the
/// side one has). Either may be empty.
struct UncoveredStrips {
    PixelRect side, end;
};
UncoveredStrips uncoveredStrips(PixelRect offset, int width, int height);

/// A cached group's offset (DrawCommand::groupOffset) in whole output pixels, y down, rounded:
/// how far its kept picture is moved (the rect's x and y; its size is 0).
PixelRect groupPixelOffset(const DrawCommand& c, const OutputMapping& m);

}  // namespace eng
