#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessellon::tools {

/// An sRGB colour with straight (not premultiplied) alpha.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// A picture in memory: 4 bytes per pixel in the order R, G, B, A, straight alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static Image blank(int width, int height);
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

/// The smallest rectangle holding every pixel whose alpha is above a threshold.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom are exclusive
    bool empty() const { return right <= left || bottom <= top; }
};

std::optional<Image> loadPng(const std::string& path, std::string& error);
bool savePng(const Image& image, const std::string& path, std::string& error);

/// Draws `src` over `dst` with its top-left corner at (x, y), clipped to `dst`.
void compositeOver(Image& dst, const Image& src, int x, int y);

/// Copies `src` into `dst` at (x, y) without blending; `src` must fit inside `dst`.
void copyInto(Image& dst, const Image& src, int x, int y);

/// A copy of the coverage in `mask`'s alpha, painted in one colour (its alpha scales the coverage).
Image tinted(const Image& mask, Colour colour);

InkBox inkBox(const Image& image, std::uint8_t threshold = 24);

}  // namespace tessellon::tools
