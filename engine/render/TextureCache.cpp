/*
 * Keeps one shared texture per resource name, and separately turns pictures held in memory into
 * textures that the map never sees. The map holds a reference to each of its textures, so the raw
 * pointers from addImage() stay valid at least until removeAll().
 */
#include "engine/render/TextureCache.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/render/PictureBytes.h"
#include "engine/render/PictureDecode.h"

namespace eng {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    auto path = FileUtils::resolveResource(name);
    // Failures are not stored: the next call with this name searches and decodes again.
    if (!path) return nullptr;
    RefPtr<Texture> t = Texture::createWithSurface(picture_decode::loadFile(*path), path->string());
    if (!t) return nullptr;
    textures_[name] = t;
    return t.get();
}

void TextureCache::decodeImage(const void* data, std::size_t size, int maxSide,
                               std::function<void(RefPtr<Texture>)> done) {
    if (!done) return;
    // Only whole PNG and JPEG pictures: a PNG chunk that runs past the end can keep a decoder
    // reading for ever.
    const PictureFormat format = data && size > 0 ? wholePictureFormat(data, size) : PictureFormat::Unknown;
    if (format == PictureFormat::Unknown) return done(nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied because decoding may finish in a later frame, after the caller's buffer
    // is gone.
    picture_decode::decode(std::vector<std::uint8_t>(bytes, bytes + size), format, maxSide,
                           [done = std::move(done)](SDL_Surface* s) { done(Texture::createWithSurface(s)); });
}

void TextureCache::removeAll() {
    textures_.clear();
}

}  // namespace eng
