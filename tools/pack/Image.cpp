/*
 * Loads, saves and combines pictures held as tightly packed RGBA bytes. SDL surfaces exist only
 * inside the load and save functions, which report failure through their error text; the drawing
 * functions work directly on the bytes. Blending and tinting keep alpha straight throughout, so
 * their results can be composited again or saved without conversion.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace tessellon::tools {

Image Image::blank(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    // All zero bytes mean transparent black, the starting point for compositing. The cast comes
    // first so that the whole product is computed in size_t.
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return image;
}

std::optional<Image> loadPng(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        error = path + ": " + IMG_GetError();
        return std::nullopt;
    }
    // RGBA32 fixes the byte order as R, G, B, A on every platform. The loaded surface is freed
    // before the null check, so a failed conversion does not leak it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = path + ": " + SDL_GetError();
        return std::nullopt;
    }
    Image image = Image::blank(rgba->w, rgba->h);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied singly because an SDL pitch may include padding after w * 4 bytes, while
        // Image has none.
        std::memcpy(image.pixel(0, y), source + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
    // SDL only reads the pixels here, the const_cast never leads to a write.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) error = path + ": " + IMG_GetError();
    // The surface borrows the image's bytes, so freeing it leaves the vector intact.
    SDL_FreeSurface(surface);
    return saved;
}

namespace {

// Porter-Duff "over" in straight alpha; SDL's own blit darkens the edges of anything drawn on transparency.
void blendPixel(std::uint8_t* d, const std::uint8_t* s) {
    const float sa = s[3] / 255.0f;
    // Besides saving work, this keeps outA above zero for the division below.
    if (sa <= 0.0f) return;
    const float da = d[3] / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    for (int c = 0; c < 3; ++c) {
        // Over an opaque 100, a source of 200 with alpha 51 (0.2) gives 200 * 0.2 + 100 * 0.8 =
        // 120. Over full transparency da is 0 and the source colour comes out unchanged.
        const float mixed = (s[c] * sa + d[c] * da * (1.0f - sa)) / outA;
        d[c] = static_cast<std::uint8_t>(std::clamp(mixed + 0.5f, 0.0f, 255.0f));
    }
    d[3] = static_cast<std::uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

void compositeOver(Image& dst, const Image& src, int x, int y) {
    // With x = -3 drawing starts at column 0 of dst and column 3 of src. A source wholly outside
    // leaves an empty range.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width, x + src.width), y1 = std::min(dst.height, y + src.height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) blendPixel(dst.pixel(px, py), src.pixel(px - x, py - y));
    }
}

void copyInto(Image& dst, const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        std::memcpy(dst.pixel(x, y + row), src.pixel(0, row), static_cast<std::size_t>(src.width) * 4);
    }
}

Image tinted(const Image& mask, Colour colour) {
    Image out = Image::blank(mask.width, mask.height);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = colour.r;
        out.rgba[i + 1] = colour.g;
        out.rgba[i + 2] = colour.b;
        // Only the mask's alpha counts. The product is an int, so 128 * 128 / 255 gives 64 without
        // overflow.
        out.rgba[i + 3] = static_cast<std::uint8_t>(mask.rgba[i + 3] * colour.a / 255);
    }
    return out;
}

InkBox inkBox(const Image& image, std::uint8_t threshold) {
    // The box starts inside out, so a picture without ink comes back as empty() with no special
    // case.
    InkBox box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The threshold itself does not count as ink: with 24, alpha 25 is the first that
            // does.
            if (image.pixel(x, y)[3] <= threshold) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            // The + 1 makes the edge exclusive: a lone pixel at x = 5 gives left 5 and right 6.
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

}  // namespace tessellon::tools
