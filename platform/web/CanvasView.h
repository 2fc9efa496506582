#pragma once

#include <memory>
#include <string>

#include "engine/app/View.h"
#include "platform/web/CanvasRenderer.h"

namespace tessellon::web {

/// The page's canvas as the engine's view: frames are drawn onto it by the browser's own 2-D
/// calls (CanvasRenderer), at the size of its backing store.
class CanvasView : public eng::View {
  public:
    /// A view of the page's canvas (Module.canvas), drawn at `width` × `height` pixels.
    static eng::RefPtr<CanvasView> create(std::string name, int width, int height);

    eng::Size getFrameSize() const override;
    eng::Renderer* getRenderer() override { return &renderer_; }
    const std::string& getViewName() const override { return name_; }

    /// The page fitted the canvas anew: later frames are drawn at its backing store's size.
    /// Returns whether that size changed; the caller then draws one at once, since the canvas
    /// is cleared when the next frame gives it its new size.
    bool resize(int width, int height);
    /// The browser lost the canvases' pixels and gave them back blank: the next frame hands it
    /// every picture again and is drawn whole.
    void canvasRestored() { renderer_.forgetCopies(); }

  private:
    CanvasView(std::string name, int width, int height);

    std::string name_;
    CanvasRenderer renderer_;
};

}  // namespace tessellon::web
