#include "platform/web/WebGame.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/GameApplication.h"
#include "app/StartupHook.h"
#include "engine/app/IdleTime.h"
#include "engine/audio/Audio.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "platform/web/CanvasInput.h"
#include "platform/web/CanvasView.h"
#include "platform/web/DeferredAudioBackend.h"
#include "platform/web/EffectHaptics.h"
#include "platform/web/PageInterface.h"
#include "platform/web/PageLoopClock.h"

// clang-format off
EM_JS(int, tessellon_canvas_backing_width, (), { return Module.canvas.width; });
EM_JS(int, tessellon_canvas_backing_height, (), { return Module.canvas.height; });
EM_JS(void, tessellon_page_game_started, (), {
    if (window.tessellon && window.tessellon.gameStarted) window.tessellon.gameStarted();
});
// A measuring script sets Module.frameTimes to an array to collect each frame's cost in ms,
// with what its drawing onto the canvas was (CanvasRenderer.cpp), when it drew.
EM_JS(void, tessellon_note_frame_time, (double ms), {
    if (!Module.frameTimes) return;
    Module.frameTimes.push({ms, copy: Module.frameCopy});
    Module.frameCopy = undefined;
});
// The page's haptics (shell/haptics.js) buzz where the browser can.
EM_JS(void, tessellon_page_pulse, (int milliseconds), {
    if (window.tessellonHaptics) window.tessellonHaptics.pulse(milliseconds);
});
EM_JS(void, tessellon_page_game_ended, (), {
    if (window.tessellon && window.tessellon.gameEnded) window.tessellon.gameEnded();
});
// clang-format on

namespace tessellon::web {

namespace {

/// The running game in the page. Lives until the page goes; the engine keeps the view alive,
/// this keeps plain pointers to it and to the sound back end, both of which outlive it.
struct RunningGame {
    eng::RefPtr<CanvasView> view;
    DeferredAudioBackend* audio = nullptr;  // owned by the audio engine, through the haptic back end
    std::unique_ptr<CanvasInput> input;
    PageLoopClock clock{PageLoopClock::Clock::now()};  // asleep, hidden, and the frames' steps
    bool ended = false;
    long wakeTimer = 0;  // the browser's timer that ends the sleep; 0: none
};

RunningGame* game = nullptr;

void cancelWakeTimer() {
    if (game->wakeTimer != 0) emscripten_clear_timeout(game->wakeTimer);
    game->wakeTimer = 0;
}

// Resumes the frame loop after a sleep: an input, posted work (an HTTP or bridge answer) or
// the time of the next callback. The time slept counts for the callbacks.
void wake() {
    if (!game || !game->clock.asleep() || game->clock.hidden() || game->ended) return;
    cancelWakeTimer();
    eng::Director& director = eng::Director::shared();
    director.creditSleptTime(game->clock.wake(PageLoopClock::Clock::now(), director.getAnimationInterval()));
    emscripten_resume_main_loop();
}

// Nothing would change in the next frames: stop asking the browser for them (an animation
// frame loop that merely runs costs a tenth of a core) until wake().
void sleepFor(double seconds) {
    game->clock.fallAsleep();
    emscripten_pause_main_loop();
    if (std::isinf(seconds)) return;
    // Rounded up: waking a little early would find the callback not yet due. Browsers fire
    // timers past 2^31 ms at once; a wake-up after an hour simply sleeps again.
    constexpr double kLongestTimerMs = 3600.0 * 1000.0;
    game->wakeTimer = emscripten_set_timeout(
        [](void*) {
            game->wakeTimer = 0;
            wake();
        },
        std::min(std::ceil(seconds * 1000.0), kLongestTimerMs), nullptr);
}

void tick() {
    if (!game || game->ended) return;
    eng::Director& director = eng::Director::shared();
    const double began = emscripten_get_now();
    director.step(game->clock.beginFrame(PageLoopClock::Clock::now()));
    tessellon_note_frame_time(emscripten_get_now() - began);
    if (director.isEnding()) {
        game->ended = true;
        emscripten_cancel_main_loop();
        tessellon_page_game_ended();
        return;
    }
    const double idle =
        eng::secondsUntilNextFrameNeeded(director, eng::AudioEngine::shared(), PageLoopClock::Clock::now());
    if (eng::FramePacer::shouldSleep(idle, director.getAnimationInterval())) sleepFor(idle);
}

void redrawNow() {
    eng::Director& director = eng::Director::shared();
    director.forceRedraw();
    director.drawFrame();
}

}  // namespace

void wakeFrameLoop() {
    wake();
}

void startWebGame() {
    game = new RunningGame();  // lives as long as the page

    auto audio = std::make_unique<DeferredAudioBackend>(&eng::makeWebAudioBackend);
    game->audio = audio.get();
    eng::AudioEngine::shared().setBackend(
        std::make_unique<HapticAudioBackend>(std::move(audio), &tessellon_page_pulse));

    eng::setViewFactory([](const std::string& name, eng::Rect, float) -> eng::RefPtr<eng::View> {
        game->view =
            CanvasView::create(name, tessellon_canvas_backing_width(), tessellon_canvas_backing_height());
        return game->view;
    });

    startupHook(nullptr);
    GameApplication* app = currentApplication();
    app->applicationDidFinishLaunching();
    game->input = std::make_unique<CanvasInput>(eng::Director::shared().eventDispatcher());
    game->clock.restart(PageLoopClock::Clock::now());
    // Answers arrive on the main thread in the browser's own callbacks: wake the loop for them.
    eng::MainThreadQueue::shared().setWakeHook(&wake);
    emscripten_set_main_loop(tick, 0, 0);
    tessellon_page_game_started();
}

}  // namespace tessellon::web

using tessellon::web::game;

extern "C" {

EMSCRIPTEN_KEEPALIVE void tessellon_web_pointer(int phase, int browserId, double x, double y, double width,
                                                double height) {
    using tessellon::web::CanvasInput;
    using tessellon::web::PointerPhase;
    static_assert(static_cast<int>(CanvasInput::Phase::Began) == static_cast<int>(PointerPhase::Down) &&
                  static_cast<int>(CanvasInput::Phase::Moved) == static_cast<int>(PointerPhase::Move) &&
                  static_cast<int>(CanvasInput::Phase::Ended) == static_cast<int>(PointerPhase::Up) &&
                  static_cast<int>(CanvasInput::Phase::Cancelled) == static_cast<int>(PointerPhase::Cancel));
    static_assert(CanvasInput::kMouse == tessellon::web::kMousePointerId);
    const eng::View* view = eng::Director::shared().getView();
    const bool known =
        phase >= static_cast<int>(PointerPhase::Down) && phase <= static_cast<int>(PointerPhase::Cancel);
    if (!game || !game->input || !view || game->clock.hidden() || game->ended || !known) return;
    tessellon::web::wake();
    game->input->handle(static_cast<CanvasInput::Phase>(phase), browserId, {x, y, width, height}, *view);
}

EMSCRIPTEN_KEEPALIVE void tessellon_web_back_key(int pressed) {
    if (!game || game->clock.hidden() || game->ended) return;
    tessellon::web::wake();
    eng::EventDispatcher& dispatcher = eng::Director::shared().eventDispatcher();
    if (pressed)
        dispatcher.keyPressed(eng::KeyCode::Back);
    else
        dispatcher.keyReleased(eng::KeyCode::Back);
}

// The first touch, click or key: the only moment a page may start its sound.
EMSCRIPTEN_KEEPALIVE void tessellon_web_user_gesture() {
    if (game && game->audio) game->audio->openDevice();
}

EMSCRIPTEN_KEEPALIVE void tessellon_web_resize(int width, int height) {
    if (!game || !game->view || !game->view->resize(width, height)) return;
    // Setting a canvas's size clears it: draw again at once, even while nothing moves. A fit
    // that keeps the size (the window moved, a second event for one change) draws nothing.
    if (!game->ended) tessellon::web::redrawNow();
}

// From the module's own canvas script (canvas-draw.js): a 2-D context of the page was lost and
// is back, blank. Not one of the page's calls: the browser raises it.
EMSCRIPTEN_KEEPALIVE void tessellon_canvas_restored() {
    if (!game || !game->view || game->ended) return;
    game->view->canvasRestored();
    if (!game->clock.hidden()) tessellon::web::redrawNow();
}

EMSCRIPTEN_KEEPALIVE void tessellon_web_visibility(int visible) {
    using tessellon::web::PageLoopClock;
    if (!game || game->ended) return;
    tessellon::GameApplication* app = tessellon::currentApplication();
    if (!app) return;
    if (!visible && !game->clock.hidden()) {
        eng::Director& director = eng::Director::shared();
        // The time slept before the hide still counts for the callbacks, as on the desktop.
        director.creditSleptTime(
            game->clock.hide(PageLoopClock::Clock::now(), director.getAnimationInterval()));
        tessellon::web::cancelWakeTimer();
        // A hidden page gets no touch end: end the touches now rather than leave them hanging.
        if (game->input) game->input->cancelAll();
        app->applicationDidEnterBackground();
        emscripten_pause_main_loop();
    } else if (visible && game->clock.hidden()) {
        // The time away is not game time.
        game->clock.show(PageLoopClock::Clock::now());
        app->applicationWillEnterForeground();
        emscripten_resume_main_loop();
        tessellon::web::redrawNow();
    }
}

// "exitGameNow" reached the page: the loop stops, the page shows its end panel.
EMSCRIPTEN_KEEPALIVE void tessellon_web_stop() {
    if (!game || game->ended) return;
    tessellon::web::wakeFrameLoop();
    eng::Director::shared().end();
}
}
