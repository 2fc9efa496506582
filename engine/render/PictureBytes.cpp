/*
 * Recognises a picture by its leading bytes and, for a PNG, walks the chunks by their stated
 * lengths, without decoding them or checking a CRC.
 */
#include "engine/render/PictureBytes.h"

#include <cstdint>
#include <cstring>

namespace eng {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

bool pngChunksAreWhole(const unsigned char* p, std::size_t size) {
    std::size_t at = 8;
    // The caller has checked for 8 bytes and each step below stays within size, so this unsigned
    // subtraction cannot wrap.
    while (size - at >= 12) {
        const std::uint64_t length = bigEndian32(p + at);
        // Twelve bytes are the chunk's own: with 20 left, a length of 8 fits and 9 is refused.
        if (length > size - at - 12) return false;
        const bool end = std::memcmp(p + at + 4, "IEND", 4) == 0;
        at += static_cast<std::size_t>(length) + 12;
        if (end) return true;
    }
    return false;
}

}  // namespace

PictureFormat wholePictureFormat(const void* data, std::size_t size) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p) return PictureFormat::Unknown;
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0)
        return pngChunksAreWhole(p, size) ? PictureFormat::Png : PictureFormat::Unknown;
    if (size >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

}  // namespace eng
