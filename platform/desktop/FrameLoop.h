#pragma once

#include <cstdint>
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
    std::optional<long> frames;        // quit after this many frames (the loop never sleeps then)
    std::filesystem::path screenshot;  // then save the current frame here as PNG
};

/// The desktop's frame loop, on the main thread: reads SDL's events, steps the director with
/// real time and sleeps to the next frame. When no frame would change anything it blocks on
/// SDL's events until an input, posted work (which pushes a wake-up event) or the time of the
/// next callback. While the window is minimised or hidden the application is in the background
/// and the loop blocks on events too.
class FrameLoop {
  public:
    FrameLoop(eng::Director& director, eng::Application& app, DesktopWindowView& window);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// Runs until the window closes, the game ends or the frame limit is reached. Returns the
    /// process exit status: 0, or 1 when the screenshot could not be written.
    int run(const LoopLimits& limits);

    /// Called once per frame, after the events and before the director steps (the autoplay
    /// bot's touches). Null: nothing.
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  private:
    void pumpEvents();
    void waitInBackground();
    /// Blocks until an event or `seconds` (infinity: an event) pass, then counts the time slept.
    void sleepUntilNeeded(double seconds);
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
    std::uint32_t wakeEvent_ = 0;  // SDL's event type of a wake-up; 0: none registered
    bool quit_ = false;
    bool background_ = false;
};

}  // namespace tessellon::desktop
