#include <SDL.h>
#include <SDL_ttf.h>

#include <map>

#include "engine/files/FileUtils.h"
#include "engine/text/TextRaster.h"

namespace eng::text_raster {

namespace {

// Open fonts by file and pixel size; they live until the process ends. The map is never
// destroyed, so the fonts stay reachable and leak checkers do not report them at exit.
TTF_Font* openFont(const std::string& file, int px) {
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto key = std::make_pair(file, px);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (auto path = FileUtils::resolveResource(file)) font = TTF_OpenFont(path->c_str(), px);
    fonts[key] = font;  // a missing font is remembered as missing
    return font;
}

}  // namespace

void prepareFonts(std::function<void()> ready) {
    const std::function<void()> run = std::move(ready);
    run();
}

bool hasFont(const std::string& fontFile, int pixelSize) {
    return openFont(fontFile, pixelSize) != nullptr;
}

SDL_Surface* draw(const std::string& fontFile, int pixelSize, const std::string& text, int wrapWidth,
                  LineAlignment alignment) {
    TTF_Font* font = openFont(fontFile, pixelSize);
    if (!font || text.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if (wrapWidth > 0) {
        TTF_SetFontWrappedAlign(font, alignment == LineAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : alignment == LineAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_LEFT);
        s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
        s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace eng::text_raster
