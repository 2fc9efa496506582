/*
 * Renders words through SDL_ttf into images and places them on a frame or on a canvas cut to one
 * word. Both drawWords and canvasForWord go through WordSetter::render, which picks a font size,
 * makes masks for fill and outline, and composes them into one layer with its ink centre. Fonts
 * stay open in the setter, one per size, so SDL_ttf must be running from the first render until
 * the setter is destroyed.
 */
#include "Words.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tessellon::tools {
namespace {

std::optional<Image> renderMask(TTF_Font* font, const std::string& text, std::string& error) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        error = "cannot set '" + text + "': " + TTF_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Image mask = Image::blank(rgba->w, rgba->h);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    // Rows are copied one at a time because SDL may pad them: pitch can exceed the width times 4
    // bytes.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(mask.pixel(0, y), source + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return mask;
}

}  // namespace

WordSetter::WordSetter(std::string fontPath) : fontPath_(std::move(fontPath)) {}

WordSetter::~WordSetter() {
    for (auto& [size, opened] : fonts_) TTF_CloseFont(opened);
}

// Opens each size once and keeps it for later words. A failed open is not stored, so asking again
// tries the file again.
TTF_Font* WordSetter::font(int size, std::string& error) {
    if (auto found = fonts_.find(size); found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFont(fontPath_.c_str(), size);
    if (opened == nullptr) {
        error = fontPath_ + ": " + TTF_GetError();
        return nullptr;
    }
    fonts_[size] = opened;
    return opened;
}

// Steps down from the requested size until the text plus an outline on both sides fits: with fit
// 100 and outline 3 the text may be 94 wide. The search ends at size 4 even if that is still too
// wide, and 0 is returned when a font cannot be opened.
int WordSetter::sizeThatFits(const WordSpec& word, std::string& error) {
    int size = word.size;
    while (word.fit > 0 && size > 4) {
        TTF_Font* opened = font(size, error);
        if (opened == nullptr) return 0;
        int width = 0, height = 0;
        if (TTF_SizeUTF8(opened, word.text.c_str(), &width, &height) != 0) break;
        if (width + 2 * word.outline <= word.fit) break;
        --size;
    }
    return size;
}

std::optional<WordLayer> WordSetter::render(const WordSpec& word, std::string& error) {
    const int size = sizeThatFits(word, error);
    TTF_Font* opened = size > 0 ? font(size, error) : nullptr;
    if (opened == nullptr) return std::nullopt;
    auto fill = renderMask(opened, word.text, error);
    if (!fill) return std::nullopt;
    std::optional<Image> outline;
    if (word.outline > 0) {
        TTF_SetFontOutline(opened, word.outline);
        outline = renderMask(opened, word.text, error);
        // The outline is a setting of the shared cached font, so it goes back to 0 before the
        // failure check; otherwise the capital below and later words would be drawn outlined.
        TTF_SetFontOutline(opened, 0);
        if (!outline) return std::nullopt;
    }
    // Room for outline and shadow on any side plus 2 spare pixels: outline 3 and shadow (2, -4)
    // give 3 + 4 + 2 = 9. The outline mask then starts at 6, because it reaches 3 pixels beyond
    // the fill.
    const int margin = word.outline + std::max(std::abs(word.shadowDx), std::abs(word.shadowDy)) + 2;
    WordLayer layer;
    layer.image = Image::blank(fill->width + 2 * margin, fill->height + 2 * margin);
    const Image& silhouette = outline ? *outline : *fill;
    const int silhouetteOffset = outline ? margin - word.outline : margin;
    if (word.shadowColour.a > 0) {
        compositeOver(layer.image, tinted(silhouette, word.shadowColour), silhouetteOffset + word.shadowDx,
                      silhouetteOffset + word.shadowDy);
    }
    if (outline)
        compositeOver(layer.image, tinted(*outline, word.outlineColour), silhouetteOffset, silhouetteOffset);
    compositeOver(layer.image, tinted(*fill, word.fill), margin, margin);
    const InkBox ink = inkBox(*fill);
    // Vertically the words sit on the middle of a capital's height, so that "Yes" and "No" line up
    // on their baseline whatever their descenders.
    auto capital = renderMask(opened, "H", error);
    if (ink.empty() || !capital) {
        if (ink.empty()) error = "'" + word.text + "' has no visible letters";
        return std::nullopt;
    }
    const InkBox capitalInk = inkBox(*capital);
    layer.inkCentreX = margin + (ink.left + ink.right) / 2;
    layer.inkCentreY = margin + (capitalInk.top + capitalInk.bottom) / 2;
    return layer;
}

bool drawWords(Image& frame, const std::vector<WordSpec>& words, WordSetter& setter, std::string& error) {
    for (const WordSpec& word : words) {
        auto layer = setter.render(word, error);
        if (!layer) return false;
        const int targetX = word.placed ? word.atX : frame.width / 2;
        const int targetY = word.placed ? word.atY : frame.height / 2;
        compositeOver(frame, layer->image, targetX - layer->inkCentreX, targetY - layer->inkCentreY);
    }
    return true;
}

std::optional<Image> canvasForWord(const WordSpec& word, int pad, WordSetter& setter, std::string& error) {
    auto layer = setter.render(word, error);
    if (!layer) return std::nullopt;
    // Measured on the composed layer, so shadow and outline count too. With ink from 5 to 45 and
    // pad 4 the canvas is 48 wide and the layer lands at -1.
    const InkBox ink = inkBox(layer->image, 0);
    Image canvas = Image::blank(ink.right - ink.left + 2 * pad, ink.bottom - ink.top + 2 * pad);
    compositeOver(canvas, layer->image, pad - ink.left, pad - ink.top);
    return canvas;
}

}  // namespace tessellon::tools
