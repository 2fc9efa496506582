#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/files/FileUtils.h"
#include "engine/render/PictureBytes.h"

namespace eng {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

namespace {
SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return converted;
}
}  // namespace

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    auto path = FileUtils::resolveResource(name);
    if (!path) return nullptr;
    SDL_Surface* s = toRgba(IMG_Load(path->c_str()));
    RefPtr<Texture> t = Texture::createWithSurface(s, path->string());
    if (!t) return nullptr;
    textures_[name] = t;
    return t.get();
}

RefPtr<Texture> TextureCache::decodeImage(const void* data, std::size_t size, int maxSide) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    // Only whole PNG and JPEG pictures, each read by its own decoder: guessing the format lets
    // a JPEG signature in front of another format reach decoders the game never meant to use.
    const PictureFormat format = wholePictureFormat(data, size);
    if (format == PictureFormat::Unknown) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* s = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    if (s->w <= 0 || s->h <= 0 || s->w > maxSide || s->h > maxSide) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return Texture::createWithSurface(toRgba(s));
}

void TextureCache::removeAll() {
    textures_.clear();
}

}  // namespace eng
