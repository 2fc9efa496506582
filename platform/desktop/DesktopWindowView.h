#pragma once

#include <memory>
#include <string>

#include "engine/app/View.h"
#include "platform/desktop/RendererSelection.h"
#include "platform/desktop/WindowRenderer.h"

struct SDL_Window;

namespace tessellon::desktop {

/// The game's desktop window: a resizable SDL window whose renderer draws the engine's frames.
/// Its frame size is the renderer's output in pixels, which a high-DPI screen makes larger than
/// the window's size in points.
class DesktopWindowView : public eng::View {
  public:
    /// Opens a window of `widthPoints` × `heightPoints` titled `name`. When an accelerated
    /// renderer cannot be made, falls back to the software one. Null when no window opens.
    static eng::RefPtr<DesktopWindowView> create(const std::string& name, int widthPoints, int heightPoints,
                                                 RendererKind kind);
    ~DesktopWindowView() override;

    eng::Size getFrameSize() const override;
    eng::Renderer* getRenderer() override { return renderer_.get(); }
    const std::string& getViewName() const override { return name_; }

    /// The window's size in points: the space mouse positions are reported in.
    eng::Size windowSizePoints() const;
    SDL_Window* sdlWindow() const { return window_; }
    WindowRenderer& windowRenderer() { return *renderer_; }
    /// Full screen on the window's display, or back to the window it was. The design area is
    /// fitted to whatever the window then measures, as after a resize.
    void toggleFullScreen();
    bool isFullScreen() const;
    /// The renderer the window really got (after any fallback).
    RendererKind rendererKind() const { return kind_; }

  private:
    DesktopWindowView() = default;

    std::string name_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowRenderer> renderer_;  // destroyed before the window it draws into
    RendererKind kind_ = RendererKind::Software;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to come back to from full screen
};

}  // namespace tessellon::desktop
