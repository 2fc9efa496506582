#include "platform/web/FrameDifference.h"

#include <algorithm>

namespace tessellon::web {

namespace {
// A plain loop over whole words: the web build's memcmp goes byte by byte, and this runs over
// every row of every frame.
bool rowsEqual(const std::uint32_t* a, const std::uint32_t* b, int width) {
    std::uint32_t difference = 0;
    for (int x = 0; x < width; ++x) difference |= a[x] ^ b[x];
    return difference == 0;
}
}  // namespace

PixelRect changedRegion(const std::uint32_t* before, const std::uint32_t* now, int width, int height,
                        int pitch) {
    const auto row = [pitch](const std::uint32_t* picture, int y) {
        return picture + static_cast<std::ptrdiff_t>(y) * pitch;
    };
    int top = 0;
    while (top < height && rowsEqual(row(before, top), row(now, top), width)) ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (bottom > top && rowsEqual(row(before, bottom), row(now, bottom), width)) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* a = row(before, y);
        const std::uint32_t* b = row(now, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        if (x == width) continue;  // an unchanged row inside the band
        left = std::min(left, x);
        int r = width - 1;
        while (r > right && a[r] == b[r]) --r;
        right = std::max(right, r);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace tessellon::web
