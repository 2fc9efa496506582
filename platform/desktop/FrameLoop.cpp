#include "platform/desktop/FrameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/IdleTime.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "platform/desktop/DesktopWindowView.h"

namespace tessellon::desktop {

namespace {
// Long enough to cost nothing, short enough that a quit is never missed for long.
constexpr int kBackgroundWaitMs = 500;

bool isFullScreenKey(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F11;
}
}  // namespace

FrameLoop::FrameLoop(eng::Director& director, eng::Application& app, DesktopWindowView& window)
    : director_(director),
      app_(app),
      window_(window),
      input_(director.eventDispatcher()),
      pacer_(eng::FramePacer::Clock::now()) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;  // no wake-ups: the loop then never sleeps
    wakeEvent_ = type;
    // Called on the posting thread; SDL_PushEvent is safe from any thread.
    eng::MainThreadQueue::shared().setWakeHook([type] {
        SDL_Event wake{};
        wake.type = type;
        SDL_PushEvent(&wake);
    });
}

FrameLoop::~FrameLoop() {
    if (wakeEvent_ != 0) eng::MainThreadQueue::shared().setWakeHook(nullptr);
}

int FrameLoop::run(const LoopLimits& limits) {
    long framesRun = 0;
    pacer_.restart(eng::FramePacer::Clock::now());
    while (!shouldStop()) {
        if (background_) {
            waitInBackground();
            continue;
        }
        pumpEvents();
        if (shouldStop() || background_) continue;
        if (frameHook_) frameHook_();
        director_.step(pacer_.beginFrame(eng::FramePacer::Clock::now()));
        if (limits.frames && ++framesRun >= *limits.frames) break;
        const auto now = eng::FramePacer::Clock::now();
        const double idle = eng::secondsUntilNextFrameNeeded(director_, eng::AudioEngine::shared(), now);
        // The autoplay bot and a frame count need every frame.
        const bool maySleep = wakeEvent_ != 0 && !frameHook_ && !limits.frames;
        if (maySleep && eng::FramePacer::shouldSleep(idle, director_.getAnimationInterval())) {
            sleepUntilNeeded(idle);
            continue;
        }
        std::this_thread::sleep_until(pacer_.nextDeadline(now, director_.getAnimationInterval()));
    }
    return limits.screenshot.empty() ? 0 : saveScreenshot(limits.screenshot);
}

bool FrameLoop::shouldStop() const {
    return quit_ || director_.isEnding();
}

void FrameLoop::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void FrameLoop::waitInBackground() {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) handleEvent(event);
}

void FrameLoop::sleepUntilNeeded(double seconds) {
    SDL_Event event;
    int got = 0;
    if (std::isinf(seconds)) {
        got = SDL_WaitEvent(&event);
    } else {
        // Rounded up: waking a little early would find the callback not yet due and wait for
        // one more frame.
        const double ms = std::ceil(seconds * 1000.0);
        got = SDL_WaitEventTimeout(&event,
                                   static_cast<int>(std::min(ms, double{std::numeric_limits<int>::max()})));
    }
    director_.creditSleptTime(pacer_.wake(eng::FramePacer::Clock::now(), director_.getAnimationInterval()));
    if (got) handleEvent(event);
}

void FrameLoop::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        handleWindowEvent(event.window);
        return;
    }
    // The window's own key: the game never sees it.
    if (isFullScreenKey(event)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            input_.cancelAll();
            window_.toggleFullScreen();
            director_.forceRedraw();
        }
        return;
    }
    if (!background_) input_.handle(event, window_, window_.windowSizePoints());
}

void FrameLoop::handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.windowID != SDL_GetWindowID(window_.sdlWindow())) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            director_.forceRedraw();
            break;
        default:
            break;
    }
}

void FrameLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    // A hidden window gets no button-up: end the touches now rather than leave them hanging.
    input_.cancelAll();
    app_.applicationDidEnterBackground();
}

void FrameLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
    // The time away is not game time; the scene is drawn afresh over whatever the window shows.
    pacer_.restart(eng::FramePacer::Clock::now());
    director_.forceRedraw();
}

int FrameLoop::saveScreenshot(const std::filesystem::path& png) {
    WindowRenderer& renderer = window_.windowRenderer();
    renderer.captureNextFrame(png);
    director_.forceRedraw();
    director_.drawFrame();
    const std::optional<bool> written = renderer.takeCaptureResult();
    if (written.value_or(false)) return 0;
    eng::log::write(eng::log::Level::Error, "desktop", "cannot write the screenshot " + png.string());
    return 1;
}

}  // namespace tessellon::desktop
