// The cross-promotion picture comes from a web server. The game reads the size its header
// declares and refuses large pictures before decoding, so that the decoder never allocates the
// pixels of a hostile picture: that only holds if what the decoder makes is the picture the
// header described.

#include <SDL.h>

#include <optional>
#include <utility>

#include "engine/core/Sprite.h"
#include "engine/render/TextureCache.h"
#include "fuzz/targets/FuzzTargets.h"
#include "services/DownloadLinkImageGame.h"
#include "services/PictureHeader.h"

namespace tessellon_fuzz {

namespace {
constexpr const char* kName = "image_decode";
}

int fuzzImageDecode(const std::uint8_t* data, std::size_t size) {
    using tessellon::DownloadLinkImageGame;
    if (size > DownloadLinkImageGame::kMaxImageBytes) return 0;
    const std::optional<tessellon::PictureSize> declared = tessellon::declaredPictureSize(data, size);
    if (!declared || declared->width > DownloadLinkImageGame::kMaxImageSide ||
        declared->height > DownloadLinkImageGame::kMaxImageSide)
        return 0;
    eng::RefPtr<eng::Texture> texture;  // the desktop decodes at once
    eng::TextureCache::decodeImage(
        data, size, DownloadLinkImageGame::kMaxImageSide,
        [&texture](eng::RefPtr<eng::Texture> decoded) { texture = std::move(decoded); });
    if (!texture) return 0;
    if (texture->width() != declared->width || texture->height() != declared->height)
        reportBrokenProperty(kName, "a decoded picture is not the size its header declares");
    const SDL_Surface* pixels = texture->surface();
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        reportBrokenProperty(kName, "a decoded picture is not held as RGBA pixels");
    (void)eng::Sprite::createWithTexture(texture);  // as the popup shows it
    return 0;
}

}  // namespace tessellon_fuzz
