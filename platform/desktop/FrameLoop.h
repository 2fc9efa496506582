#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/app/FramePacer.h"
#include "platform/desktop/InputTranslator.h"

union SDL_Event;
struct SDL_WindowEvent;

namespace eng {
class Application;
class Director;
}  // namespace eng

namespace tessellon::desktop {

class DesktopWindowView;

/// When the loop stops on its own, and what it leaves behind.
struct LoopLimits {
    std::optional<long> frames;        // quit after this many frames
    std::filesystem::path screenshot;  // then save the current frame here as PNG
};

/// The desktop's frame loop, on the main thread: reads SDL's events, steps the director with
/// real time and sleeps to the next frame. While the window is minimised or hidden the
/// application is in the background and the loop blocks on events instead.
class FrameLoop {
  public:
    FrameLoop(eng::Director& director, eng::Application& app, DesktopWindowView& window);

    /// Runs until the window closes, the game ends or the frame limit is reached. Returns the
    /// process exit status: 0, or 1 when the screenshot could not be written.
    int run(const LoopLimits& limits);

    /// Called once per frame, after the events and before the director steps (the autoplay
    /// bot's touches). Null: nothing.
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  private:
    void pumpEvents();
    void waitInBackground();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void enterBackground();
    void enterForeground();
    bool shouldStop() const;
    int saveScreenshot(const std::filesystem::path& png);

    eng::Director& director_;
    eng::Application& app_;
    DesktopWindowView& window_;
    InputTranslator input_;
    eng::FramePacer pacer_;
    std::function<void()> frameHook_;
    bool quit_ = false;
    bool background_ = false;
};

}  // namespace tessellon::desktop
