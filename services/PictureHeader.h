#pragma once

#include <cstddef>
#include <optional>

namespace tessellon {

/// Width and height in pixels as a picture file's header declares them.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

/// Reads the size a PNG or JPEG file declares, without decoding it, so that a downloaded picture
/// can be refused before the decoder allocates its pixels. Null for anything else: another
/// format, a header cut short, a JPEG without a frame header.
std::optional<PictureSize> declaredPictureSize(const void* data, std::size_t size);

}  // namespace tessellon
