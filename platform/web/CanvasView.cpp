#include "platform/web/CanvasView.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(void, tessellon_canvas_put, (const char* selector, const void* pixels, int width, int height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const context = canvas.getContext('2d', {alpha: false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
    if (Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
});
// clang-format on

namespace tessellon::web {

namespace {
constexpr int kMaxSide = 4096;  // a backing store beyond this is drawn smaller and stretched
}

class CanvasView::CanvasRenderer : public eng::SdlRenderer {
  public:
    CanvasRenderer(SDL_Surface* surface, const std::string& selector)
        : eng::SdlRenderer(surface), surface_(surface), selector_(selector) {}

    void present() override {
        eng::SdlRenderer::present();
        tessellon_canvas_put(selector_.c_str(), surface_->pixels, surface_->w, surface_->h);
    }

  private:
    SDL_Surface* surface_;  // owned by the view
    const std::string& selector_;
};

eng::RefPtr<CanvasView> CanvasView::create(std::string name, std::string canvasSelector, int width,
                                           int height) {
    eng::RefPtr<CanvasView> view(new CanvasView());
    view->name_ = std::move(name);
    view->canvasSelector_ = std::move(canvasSelector);
    if (!view->makeOutput(width, height)) return nullptr;
    return view;
}

CanvasView::~CanvasView() {
    renderer_.reset();
}

eng::Size CanvasView::getFrameSize() const {
    return surface_ ? eng::Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h))
                    : eng::Size(0, 0);
}

eng::Renderer* CanvasView::getRenderer() {
    return renderer_.get();
}

void CanvasView::resize(int width, int height) {
    if (surface_ && surface_->w == width && surface_->h == height) return;
    makeOutput(width, height);
}

bool CanvasView::makeOutput(int width, int height) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // RGBA32 is the byte order of the canvas's pixels: a frame is copied as it is.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    renderer_.reset();
    surface_ = {surface, &SDL_FreeSurface};
    renderer_ = std::make_unique<CanvasRenderer>(surface, canvasSelector_);
    return true;
}

}  // namespace tessellon::web
