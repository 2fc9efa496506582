// The desktop's pictures, decoded by SDL_image (libpng, libjpeg).

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

#include "engine/render/PictureDecode.h"

namespace eng::picture_decode {

namespace {
SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return converted;
}
}  // namespace

void preparePictures(std::function<void()> ready) {
    const std::function<void()> run = std::move(ready);
    if (run) run();
}

SDL_Surface* loadFile(const std::filesystem::path& path) {
    return toRgba(IMG_Load(path.string().c_str()));
}

void decode(std::vector<std::uint8_t> bytes, PictureFormat format, int maxSide,
            std::function<void(SDL_Surface*)> done) {
    const std::function<void(SDL_Surface*)> finish = std::move(done);
    SDL_Surface* s = nullptr;
    if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
        format != PictureFormat::Unknown) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // Each format by its own decoder: guessing lets a signature in front of another format
        // reach decoders the game never meant to use.
        if (rw) s = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        if (rw) SDL_RWclose(rw);
    }
    if (s && (s->w <= 0 || s->h <= 0 || s->w > maxSide || s->h > maxSide)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    s = toRgba(s);
    if (finish)
        finish(s);
    else if (s)
        SDL_FreeSurface(s);
}

}  // namespace eng::picture_decode
