/*
 * Opens an SDL window, gives it a renderer, and reports or changes its size and full-screen state.
 * create returns a complete view or null, falling back from the accelerated renderer to the
 * software one on the way. Sizes come in two units, output pixels from getFrameSize and window
 * units from windowSizePoints, which can differ on a high-DPI display.
 */
#include "platform/desktop/DesktopWindowView.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace tessellon::desktop {

namespace {

SDL_Renderer* makeSoftwareRenderer(SDL_Window* window) {
    // The plain X shared-memory framebuffer: without this hint SDL backs the window surface
    // with an OpenGL renderer, which on a software rasteriser costs far more than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // -1 lets SDL pick the first driver that supports the flags.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* makeAcceleratedRenderer(SDL_Window* window) {
    // Vsync only bounds the rate; the frame loop paces itself either way.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
}

}  // namespace

eng::RefPtr<DesktopWindowView> DesktopWindowView::create(const std::string& name, int widthPoints,
                                                         int heightPoints, RendererKind kind) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (kind == RendererKind::Accelerated) flags |= SDL_WINDOW_OPENGL;
    SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          widthPoints, heightPoints, flags);
    if (!window) {
        eng::log::write(eng::log::Level::Error, "desktop",
                        std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    // Null when software was asked for and also when acceleration failed, so one test below serves
    // both.
    SDL_Renderer* sdlRenderer = kind == RendererKind::Accelerated ? makeAcceleratedRenderer(window) : nullptr;
    if (!sdlRenderer) {
        // Corrects the kind, so that the view records the renderer it got, not the one requested.
        kind = RendererKind::Software;
        sdlRenderer = makeSoftwareRenderer(window);
    }
    if (!sdlRenderer) {
        eng::log::write(eng::log::Level::Error, "desktop",
                        std::string("cannot draw in the window: ") + SDL_GetError());
        // No view owns the window yet, so it is destroyed here, after the error text has been
        // read.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    eng::RefPtr<DesktopWindowView> view(new DesktopWindowView);
    view->name_ = name;
    view->window_ = window;
    view->renderer_ = std::make_unique<WindowRenderer>(sdlRenderer);
    view->kind_ = kind;
    return view;
}

DesktopWindowView::~DesktopWindowView() {
    // Members are destroyed only after this body, so without the reset the window would go before
    // the renderer that draws in it.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

eng::Size DesktopWindowView::getFrameSize() const {
    int w = 0, h = 0;
    // Without a renderer, or when the query fails or gives a zero side, the window's own size is
    // used.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h) == 0 && w > 0 && h > 0)
        return {static_cast<float>(w), static_cast<float>(h)};
    return windowSizePoints();
}

bool DesktopWindowView::isFullScreen() const {
    // The desktop flag contains the plain full-screen bit, so either kind of full screen counts.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindowView::toggleFullScreen() {
    if (!window_) return;
    const bool leaving = isFullScreen();
    // Read before the switch, while the window still has its windowed size; leaving full screen
    // restores it.
    if (!leaving) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        eng::log::write(eng::log::Level::Error, "desktop",
                        std::string("cannot switch full screen: ") + SDL_GetError());
        return;
    }
    // Not every video driver gives the window its earlier size back by itself.
    if (leaving && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

eng::Size DesktopWindowView::windowSizePoints() const {
    int w = 0, h = 0;
    // Without a window both sides stay 0.
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace tessellon::desktop
