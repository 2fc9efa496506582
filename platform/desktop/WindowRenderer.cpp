/*
 * Presents frames through the engine's renderer and ties two things to that moment: a pending
 * capture is saved as PNG before the swap, and the first-present callback runs after it. A request
 * is used up by one present, whether or not the writing succeeded.
 */
#include "platform/desktop/WindowRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

namespace tessellon::desktop {

WindowRenderer::WindowRenderer(SDL_Renderer* renderer) : eng::SdlRenderer(renderer, true, true) {}

void WindowRenderer::present() {
    // Read back before presenting: after a buffer swap the back buffer's content is undefined.
    if (!capturePath_.empty()) {
        captureResult_ = writeCapture(capturePath_);
        capturePath_.clear();
    }
    eng::SdlRenderer::present();
    if (++presented_ == 1 && onFirstPresent_) onFirstPresent_();
}

std::optional<bool> WindowRenderer::takeCaptureResult() {
    // Reading empties the result, so an outcome is reported once.
    return std::exchange(captureResult_, std::nullopt);
}

bool WindowRenderer::writeCapture(const std::filesystem::path& png) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl(), &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) return false;
    // Rows may be padded, hence the surface's own pitch.
    bool ok = SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0;
    ok = ok && IMG_SavePNG(shot, png.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace tessellon::desktop
