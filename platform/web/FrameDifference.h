#pragma once

#include <cstdint>

namespace tessellon::web {

/// A rectangle of pixels, x and y from the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

/// The smallest rectangle that holds every pixel in which `now` differs from `before`: both
/// are `width` × `height` pictures of 32-bit pixels, rows `pitch` pixels apart. Empty when the
/// two are the same. Copying only this part onto the canvas keeps a frame in which a piece
/// moves from costing the browser a whole picture.
PixelRect changedRegion(const std::uint32_t* before, const std::uint32_t* now, int width, int height,
                        int pitch);

}  // namespace tessellon::web
