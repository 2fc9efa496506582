#include "services/PictureHeader.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tessellon {

namespace {

using Bytes = const unsigned char*;

std::uint32_t bigEndian16(Bytes p) {
    return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}

std::uint32_t bigEndian32(Bytes p) {
    return bigEndian16(p) << 16 | bigEndian16(p + 2);
}

std::optional<PictureSize> sizeIfSane(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t kLargest = 0x7fffffff;  // PNG's own limit, and what fits an int
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

// Signature, then the IHDR chunk: length, type, width, height.
std::optional<PictureSize> pngSize(Bytes p, std::size_t size) {
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(p, kSignature.data(), kSignature.size()) != 0) return std::nullopt;
    if (std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
    return sizeIfSane(bigEndian32(p + 16), bigEndian32(p + 20));
}

bool isStartOfFrame(unsigned char marker) {
    // C0–CF are frame headers except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool standsAlone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);  // TEM, RSTn, SOI: no length
}

// Walks the marker segments up to the first frame header (precision, height, width).
std::optional<PictureSize> jpegSize(Bytes p, std::size_t size) {
    if (size < 4 || p[0] != 0xff || p[1] != 0xd8) return std::nullopt;
    std::size_t at = 2;
    while (at + 1 < size) {
        if (p[at] != 0xff) return std::nullopt;
        const unsigned char marker = p[at + 1];
        at += 2;
        if (marker == 0xff) {  // fill byte: the marker follows
            --at;
            continue;
        }
        if (standsAlone(marker)) continue;
        if (marker == 0xd9 || marker == 0xda || at + 2 > size) return std::nullopt;  // EOI, scan data
        const std::size_t length = bigEndian16(p + at);
        if (length < 2 || at + length > size) return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (length < 7) return std::nullopt;
            return sizeIfSane(bigEndian16(p + at + 5), bigEndian16(p + at + 3));
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> declaredPictureSize(const void* data, std::size_t size) {
    if (!data) return std::nullopt;
    const auto* bytes = static_cast<Bytes>(data);
    if (auto png = pngSize(bytes, size)) return png;
    return jpegSize(bytes, size);
}

}  // namespace tessellon
