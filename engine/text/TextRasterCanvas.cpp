// Texts drawn by the browser: each font file among the resources is loaded as a FontFace
// before the game starts, lines are measured and drawn with the canvas's 2-D text calls (the
// browser shapes them, kerning included, as SDL_ttf's HarfBuzz does on the desktop), and the
// layout around the lines is the desktop's (TextLayoutEngine). Only the glyphs' anti-aliasing
// differs from the desktop's pictures.

#include <SDL.h>
#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontLineMetrics.h"
#include "engine/text/TextRaster.h"

// clang-format off
EM_JS(int, tessellon_text_load_font, (int index, const char* path, const char* family), {
    try {
        // Every weight maps to the file's own, so the page's bold texts take it as it is.
        const face = new FontFace(UTF8ToString(family), FS.readFile(UTF8ToString(path)), {weight: '100 900'});
        face.load().then(() => {
            document.fonts.add(face);
            _tessellon_text_font_loaded(index, 1);
        }, () => _tessellon_text_font_loaded(index, 0));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, tessellon_text_measure, (const char* font, const char* text, double* out), {
    const canvas = Module.tessellonTextCanvas || (Module.tessellonTextCanvas = document.createElement('canvas'));
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.font = UTF8ToString(font);
    const m = context.measureText(UTF8ToString(text));
    const figures = [m.width, m.actualBoundingBoxLeft, m.actualBoundingBoxRight,
                     m.actualBoundingBoxAscent, m.actualBoundingBoxDescent];
    figures.forEach((value, i) => { HEAPF64[(out >> 3) + i] = Number.isFinite(value) ? value : 0; });
});

EM_JS(void, tessellon_text_begin, (int width, int height), {
    const canvas = Module.tessellonTextCanvas || (Module.tessellonTextCanvas = document.createElement('canvas'));
    canvas.width = width;  // also clears the picture and resets the context
    canvas.height = height;
});

EM_JS(void, tessellon_text_run, (const char* font, const char* text, int x, int y), {
    const context = Module.tessellonTextCanvas.getContext('2d', {willReadFrequently: true});
    context.font = UTF8ToString(font);
    context.fillStyle = '#fff';
    context.fillText(UTF8ToString(text), x, y);
});

// Into an RGBA picture of `pitch` bytes a row: white with the canvas's coverage as alpha (the
// canvas leaves transparent pixels black, which would darken the edges of a scaled text).
EM_JS(void, tessellon_text_pixels, (std::uint8_t* out, int width, int height, int pitch), {
    const context = Module.tessellonTextCanvas.getContext('2d', {willReadFrequently: true});
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let y = 0; y < height; ++y) {
        for (let x = 0, from = 4 * y * width, to = out + y * pitch; x < width; ++x, from += 4, to += 4) {
            HEAPU8[to] = HEAPU8[to + 1] = HEAPU8[to + 2] = 255;
            HEAPU8[to + 3] = pixels[from + 3];
        }
    }
});
// clang-format on

namespace eng::text_raster {

namespace {

constexpr int kMaxPictureSide = 4096;

struct Font {
    std::string family;
    FontLineMetrics metrics;
    bool loaded = false;
};

struct Fonts {
    std::map<std::filesystem::path, Font> byPath;
    std::vector<std::filesystem::path> byIndex;
    int pending = 0;
    std::function<void()> ready;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

void oneSettled() {
    Fonts& f = fonts();
    if (--f.pending == 0)
        if (auto ready = std::exchange(f.ready, nullptr)) ready();
}

const Font* fontFor(const std::string& file) {
    const auto path = FileUtils::resolveResource(file);
    if (!path) return nullptr;
    const auto it = fonts().byPath.find(*path);
    return it != fonts().byPath.end() && it->second.loaded ? &it->second : nullptr;
}

// The font's family in the page is its file's name without the extension ("UTM Colossalis"), so
// the page's own texts can use it too; other characters than letters, digits, spaces, '-' and
// '_' become '-', and a name already taken gets the font's index.
std::string familyFor(const std::filesystem::path& file, int index) {
    std::string family = file.stem().string();
    for (char& c : family)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_') c = '-';
    if (family.empty()) family = "font";
    for (const auto& [path, font] : fonts().byPath)
        if (font.family == family) return family + "-" + std::to_string(index);
    return family;
}

std::string cssFont(const Font& font, int pixelSize) {
    return std::to_string(pixelSize) + "px \"" + font.family + "\"";
}

}  // namespace

void prepareFonts(std::function<void()> ready) {
    Fonts& f = fonts();
    f.ready = std::move(ready);
    f.pending = 1;  // held until every file is asked for, so that `ready` runs once, at the end
    for (const std::filesystem::path& dir : FileUtils::resourceDirs()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "fonts", error)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".ttf" && extension != ".otf") continue;
            if (f.byPath.count(entry.path())) continue;
            const auto metrics = FontLineMetrics::load(entry.path());
            if (!metrics) {
                eng::log::write(eng::log::Level::Error, "text", "unreadable font: " + entry.path().string());
                continue;
            }
            const int index = static_cast<int>(f.byIndex.size());
            Font& font = f.byPath[entry.path()];
            font.family = familyFor(entry.path(), index);
            font.metrics = *metrics;
            f.byIndex.push_back(entry.path());
            ++f.pending;
            if (!tessellon_text_load_font(index, entry.path().c_str(), font.family.c_str())) oneSettled();
        }
    }
    oneSettled();
}

bool hasFont(const std::string& fontFile, int /*pixelSize*/) {
    return fontFor(fontFile) != nullptr;
}

SDL_Surface* draw(const std::string& fontFile, int pixelSize, const std::string& text, int wrapWidth,
                  LineAlignment alignment) {
    const Font* font = fontFor(fontFile);
    if (!font || text.empty()) return nullptr;
    const std::string css = cssFont(*font, pixelSize);
    const TextLayoutEngine engine(font->metrics, pixelSize, [&css](std::string_view line) {
        double m[5] = {};
        tessellon_text_measure(css.c_str(), std::string(line).c_str(), m);
        return LineFigures{m[0], m[1], m[2], m[3], m[4]};
    });
    const TextLayout layout = engine.layout(text, wrapWidth, alignment);
    if (layout.width <= 0 || layout.height <= 0 || layout.width > kMaxPictureSide ||
        layout.height > kMaxPictureSide)
        return nullptr;

    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    tessellon_text_begin(layout.width, layout.height);
    for (const PlacedRun& run : layout.runs) tessellon_text_run(css.c_str(), run.text.c_str(), run.x, run.y);
    tessellon_text_pixels(static_cast<std::uint8_t*>(s->pixels), layout.width, layout.height, s->pitch);
    return s;
}

}  // namespace eng::text_raster

extern "C" EMSCRIPTEN_KEEPALIVE void tessellon_text_font_loaded(int index, int ok) {
    using namespace eng::text_raster;
    Fonts& f = fonts();
    if (index < 0 || static_cast<std::size_t>(index) >= f.byIndex.size()) return;
    const std::filesystem::path& path = f.byIndex[static_cast<std::size_t>(index)];
    f.byPath[path].loaded = ok != 0;
    if (!ok) eng::log::write(eng::log::Level::Error, "text", "the browser refused the font " + path.string());
    oneSettled();
}
