#include "platform/web/FrameDifference.h"

#include <algorithm>
#include <cstring>

namespace tessellon::web {

PixelRect changedRegion(const std::uint32_t* before, const std::uint32_t* now, int width, int height,
                        int pitch) {
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    const auto row = [pitch](const std::uint32_t* picture, int y) {
        return picture + static_cast<std::ptrdiff_t>(y) * pitch;
    };
    int top = 0;
    while (top < height && std::memcmp(row(before, top), row(now, top), rowBytes) == 0) ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (bottom > top && std::memcmp(row(before, bottom), row(now, bottom), rowBytes) == 0) --bottom;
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
