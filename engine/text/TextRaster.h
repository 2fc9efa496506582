#pragma once

#include <functional>
#include <string>

#include "engine/text/TextLayout.h"

struct SDL_Surface;

namespace eng::text_raster {

/// Draws texts for `Label`, in white on transparent, as the desktop's SDL_ttf lays them out
/// (the build picks the rasteriser: SDL_ttf on the desktop, the browser's canvas on the web).
/// Fonts are files among the resources, opened per pixel size and kept until the process ends.

/// Makes the fonts in the resource folders' "fonts" folders ready to draw; `ready` runs once
/// they are (at once on the desktop; on the web when the browser has loaded them).
void prepareFonts(std::function<void()> ready);

bool hasFont(const std::string& fontFile, int pixelSize);

/// The text's picture as an RGBA surface the caller owns: one line, or with `wrapWidth` > 0
/// broken into lines no wider than that and aligned in that width. Null for a missing font
/// or a text without width.
SDL_Surface* draw(const std::string& fontFile, int pixelSize, const std::string& text, int wrapWidth,
                  LineAlignment alignment);

}  // namespace eng::text_raster
