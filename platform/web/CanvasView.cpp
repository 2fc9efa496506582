#include "platform/web/CanvasView.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>

// clang-format off
// The page's canvas is the one it handed to the module (Module.canvas), as SDL also takes it.
EM_JS(void, tessellon_canvas_put, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    const canvas = Module.canvas;
    if (!canvas) return;
    if (canvas.width !== width || canvas.height !== height) {
        // A canvas given a new size is blank: the whole frame goes onto it.
        canvas.width = width;
        canvas.height = height;
        x = 0;
        y = 0;
        w = width;
        h = height;
    }
    const context = canvas.getContext('2d', {alpha: false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
    if (Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
});
// What the frame's copy onto the canvas was, for a measuring script (see WebGame.cpp): the
// whole picture drawn anew or parts, how many pixels, and what comparing and copying them cost.
EM_JS(void, tessellon_note_frame_copy, (int whole, double pixels, double ms), {
    if (Module.frameTimes) Module.frameCopy = {whole: !!whole, pixels, ms};
});
// clang-format on

namespace tessellon::web {

namespace {
constexpr int kMaxSide = 4096;  // a backing store beyond this is drawn smaller and stretched
}

/// Draws with the engine's software renderer into the view's picture and copies onto the canvas
/// only the parts drawn anew.
class CanvasView::CanvasRenderer : public eng::SdlRenderer {
  public:
    explicit CanvasRenderer(SDL_Surface* surface) : eng::SdlRenderer(surface), surface_(surface) {
        setOutputKept(true);  // nothing but this renderer draws on the view's picture
    }

    void present() override {
        eng::SdlRenderer::present();
        const double began = emscripten_get_now();
        copyChanges();
        const eng::DirtyArea::Result& drawn = lastDrawn();
        double pixels = drawn.whole ? static_cast<double>(surface_->w) * surface_->h : 0.0;
        for (const eng::PixelRect& part : drawn.rects) pixels += static_cast<double>(part.w) * part.h;
        tessellon_note_frame_copy(drawn.whole ? 1 : 0, pixels, emscripten_get_now() - began);
    }

  private:
    // The parts drawn anew go onto the canvas as they are: the renderer drew exactly where the
    // frame's commands changed, so comparing them with what the canvas holds first (and keeping
    // a copy of it to compare with) cost more than it saved.
    void copyChanges() {
        const int w = surface_->w, h = surface_->h, pitch = surface_->pitch / 4;
        auto* now = static_cast<std::uint32_t*>(surface_->pixels);
        const eng::DirtyArea::Result& drawn = lastDrawn();
        // A new picture (the first frame, a new size) goes whole onto a canvas that was cleared.
        const bool fresh = !shownOnce_;
        shownOnce_ = true;
        if (drawn.whole || fresh) return show(now, w, h, pitch, {0, 0, w, h});
        for (const eng::PixelRect& part : drawn.rects) show(now, w, h, pitch, part);
    }

    // Fills in the alpha SDL leaves empty (the canvas takes the fourth byte as it) and copies
    // the part onto the canvas.
    static void show(std::uint32_t* pixels, int w, int h, int pitch, const eng::PixelRect& part) {
        if (part.w <= 0 || part.h <= 0) return;
        constexpr std::uint32_t kOpaque = 0xff000000u;  // the fourth byte, little-endian
        for (int y = part.y; y < part.y + part.h; ++y) {
            std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch + part.x;
            for (int x = 0; x < part.w; ++x) row[x] |= kOpaque;
        }
        tessellon_canvas_put(pixels, w, h, part.x, part.y, part.w, part.h);
    }

    SDL_Surface* surface_;    // owned by the view
    bool shownOnce_ = false;  // a picture went onto the canvas
};

eng::RefPtr<CanvasView> CanvasView::create(std::string name, int width, int height) {
    eng::RefPtr<CanvasView> view(new CanvasView());
    view->name_ = std::move(name);
    if (!view->resize(width, height)) return nullptr;  // no picture yet: made now, or none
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

bool CanvasView::resize(int width, int height) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (surface_ && surface_->w == width && surface_->h == height) return false;
    return makeOutput(width, height);
}

bool CanvasView::makeOutput(int width, int height) {
    // The byte order of the canvas's pixels (R, G, B, then alpha, which SDL leaves empty and the
    // copy fills in), so that a frame is copied as it is. SDL blends into this layout with its
    // fast blitters; into RGBA32, the same bytes with an alpha, only with its slow generic one,
    // which took most of a frame's time.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XBGR8888);
    if (!surface) return false;
    renderer_.reset();
    surface_ = {surface, &SDL_FreeSurface};
    renderer_ = std::make_unique<CanvasRenderer>(surface);
    return true;
}

}  // namespace tessellon::web
