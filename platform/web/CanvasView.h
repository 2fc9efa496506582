#pragma once

#include <memory>
#include <string>

#include "engine/app/View.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace tessellon::web {

/// The page's canvas as the engine's view. Frames are drawn by the engine's software renderer
/// into a picture of the canvas's backing-store size and copied onto the canvas when presented,
/// so the page shows exactly what the desktop's software renderer draws.
class CanvasView : public eng::View {
  public:
    /// A view of the page's canvas (Module.canvas), drawn at `width` × `height` pixels.
    static eng::RefPtr<CanvasView> create(std::string name, int width, int height);
    ~CanvasView() override;

    eng::Size getFrameSize() const override;
    eng::Renderer* getRenderer() override;
    const std::string& getViewName() const override { return name_; }

    /// The page fitted the canvas anew: later frames are drawn at its backing store's size.
    /// Returns whether that size changed; the caller then draws one at once, since the canvas
    /// is cleared when the next frame gives it its new size.
    bool resize(int width, int height);

  private:
    CanvasView() = default;
    bool makeOutput(int width, int height);

    class CanvasRenderer;
    std::string name_;
    // The renderer draws into the surface: destroyed first.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_{nullptr, nullptr};
    std::unique_ptr<CanvasRenderer> renderer_;
};

}  // namespace tessellon::web
