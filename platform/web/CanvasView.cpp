#include "platform/web/CanvasView.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/web/FrameDifference.h"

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
/// only the part that changed since the last frame it copied.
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
    void copyChanges() {
        const int w = surface_->w, h = surface_->h, pitch = surface_->pitch / 4;
        auto* now = static_cast<std::uint32_t*>(surface_->pixels);
        // SDL leaves the fourth byte of the picture's pixels empty: the canvas takes it as alpha.
        const eng::DirtyArea::Result& drawn = lastDrawn();
        if (drawn.whole || shown_.size() != static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h))
            makeOpaque(now, pitch, {0, 0, w, h});
        else
            for (const eng::PixelRect& part : drawn.rects) makeOpaque(now, pitch, part);
        const std::size_t pixels = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h);
        if (shown_.size() != pixels) {
            shown_.assign(pixels, 0);
            return show(now, w, h, pitch, {0, 0, w, h});
        }
        // Only where the renderer drew may the picture differ from what the canvas holds.
        // Drawn whole, the picture has moved or changed for the most part (a shaking layer, a
        // new screen): comparing it first would only cost.
        if (drawn.whole) return show(now, w, h, pitch, {0, 0, w, h});
        for (const eng::PixelRect& part : drawn.rects) {
            const std::size_t start = static_cast<std::size_t>(part.y) * static_cast<std::size_t>(pitch) +
                                      static_cast<std::size_t>(part.x);
            PixelRect changed = changedRegion(shown_.data() + start, now + start, part.w, part.h, pitch);
            changed.x += part.x;
            changed.y += part.y;
            show(now, w, h, pitch, changed);
        }
    }

    static void makeOpaque(std::uint32_t* pixels, int pitch, const eng::PixelRect& part) {
        constexpr std::uint32_t kOpaque = 0xff000000u;  // the fourth byte, little-endian
        for (int y = part.y; y < part.y + part.h; ++y) {
            std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch + part.x;
            for (int x = 0; x < part.w; ++x) row[x] |= kOpaque;
        }
    }

    // Copies `changed` onto the canvas and into what it holds.
    void show(const std::uint32_t* now, int w, int h, int pitch, PixelRect changed) {
        if (changed.empty()) return;
        tessellon_canvas_put(now, w, h, changed.x, changed.y, changed.width, changed.height);
        for (int y = changed.y; y < changed.y + changed.height; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                                      static_cast<std::size_t>(changed.x);
            std::copy_n(now + start, changed.width, shown_.begin() + static_cast<std::ptrdiff_t>(start));
        }
    }

    SDL_Surface* surface_;              // owned by the view
    std::vector<std::uint32_t> shown_;  // what the canvas holds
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
