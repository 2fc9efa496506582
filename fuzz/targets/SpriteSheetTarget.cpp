// Sprite sheets are read from the resource folders at start-up; a damaged or replaced sheet must
// not crash the game, and a frame it accepts must be one the renderer can draw: inside its
// texture and with finite numbers everywhere, since the sprite's quad is built from them. Each
// accepted frame is then drawn by the software renderer, as on a machine without a GPU.

#include <SDL.h>

#include <memory>

#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/Sprite.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/Plist.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/targets/FuzzTargets.h"

#ifndef TESSELLON_FUZZ_RESOURCES
#error "TESSELLON_FUZZ_RESOURCES must name the built resources (the textures the sheets use)"
#endif

namespace tessellon_fuzz {

namespace {

constexpr const char* kName = "sprite_sheet";

// A small software-rendered surface kept for the whole process: the textures are uploaded once.
class SoftwareCanvas {
  public:
    SoftwareCanvas() : surface_(SDL_CreateRGBSurfaceWithFormat(0, 48, 80, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_Renderer* sdl = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr)
            renderer_ = std::make_unique<eng::SdlRenderer>(sdl, true, false);
    }
    ~SoftwareCanvas() {
        renderer_.reset();
        SDL_FreeSurface(surface_);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // In the middle of a design screen of 480 x 800, drawn at a tenth of its size.
    void draw(eng::Sprite& sprite) {
        if (!renderer_) return;
        eng::RenderQueue queue;
        sprite.draw(queue, eng::Affine{1, 0, 0, 1, 240, 400}, 255);
        renderer_->render(queue.sorted(), {480, 800});
    }

  private:
    SDL_Surface* surface_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

SoftwareCanvas& canvas() {
    static SoftwareCanvas canvas;
    return canvas;
}

bool finite(eng::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void checkFrame(eng::SpriteFrame& frame) {
    const eng::Rect& r = frame.rect();
    if (!finite(r.origin) || !finite(r.size) || !finite(frame.offset()) || !finite(frame.originalSize())) {
        reportBrokenProperty(kName, "an accepted frame holds a number that is not finite");
        return;
    }
    const eng::Texture* texture = frame.texture();
    if (!texture || r.minX() < 0 || r.minY() < 0 || r.size.x <= 0 || r.size.y <= 0 ||
        r.minX() + r.size.x > static_cast<float>(texture->width()) ||
        r.minY() + r.size.y > static_cast<float>(texture->height()))
        reportBrokenProperty(kName, "an accepted frame reaches outside its texture");
    const eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrame(&frame);
    if (!sprite || !finite(sprite->getContentSize())) {
        reportBrokenProperty(kName, "a sprite made from an accepted frame has no finite size");
        return;
    }
    canvas().draw(*sprite);
}

// The cache offers frames by name only: the names come from the sheet itself.
void checkAcceptedFrames(std::string_view xml) {
    const std::optional<eng::PlistValue> root = eng::plist::parse(xml);
    if (!root) return;
    const auto frames = root->asDict().find("frames");
    if (frames == root->asDict().end()) return;
    for (const auto& [name, unused] : frames->second.asDict())
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(name))
            checkFrame(*frame);
}

}  // namespace

int fuzzSpriteSheet(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    eng::FileUtils::setResourceDirs({TESSELLON_FUZZ_RESOURCES});
    // The frame texts on their own take any text as well.
    eng::Vec2 vec;
    eng::Rect rect;
    (void)eng::parsePlistVec(xml, vec);
    (void)eng::parsePlistRect(xml, rect);

    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    cache.removeAll();
    if (cache.addSpriteFramesFromData(xml, "") > 0) checkAcceptedFrames(xml);
    cache.removeAll();
    return 0;
}

}  // namespace tessellon_fuzz
