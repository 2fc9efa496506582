#include "platform/desktop/DesktopGame.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameApplication.h"
#include "app/StartupHook.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "platform/desktop/DesktopWindowView.h"
#include "platform/desktop/FrameLoop.h"
#include "platform/desktop/RendererSelection.h"
#include "platform/desktop/SaveNotice.h"
#include "platform/desktop/StartupTimeline.h"
#include "platform/desktop/ThreadOpenedAudioBackend.h"

namespace tessellon::desktop {

namespace {

std::filesystem::path executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return std::filesystem::current_path();
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

void setUpFiles(const DesktopOptions& options) {
    if (!options.dataDir.empty()) eng::FileUtils::setWritableDir(options.dataDir);
    const std::filesystem::path exe = executableDir();
    std::vector<std::filesystem::path> dirs;
    if (!options.resourcesDir.empty()) dirs.push_back(options.resourcesDir);
    dirs.push_back(exe / "resources");
    dirs.push_back((exe / ".." / "share" / "tessellon" / "resources").lexically_normal());
    eng::FileUtils::setResourceDirs(std::move(dirs));
}

eng::RefPtr<DesktopWindowView> openWindow(const std::string& name, eng::Rect frame, float zoom,
                                          RendererKind kind) {
    const int w = static_cast<int>(std::lround(frame.size.x * zoom));
    const int h = static_cast<int>(std::lround(frame.size.y * zoom));
    return DesktopWindowView::create(name, w, h, kind);
}

// The lines --report-startup prints once the first menu frame is on screen (the sound device's
// name may only be known by then).
void reportStartup(const DesktopWindowView& window, const RendererDecision& decision,
                   const StartupTimeline& timeline) {
    std::string line = "renderer: " + std::string(rendererKindName(window.rendererKind()));
    if (!decision.probedGlRenderer.empty()) line += " (OpenGL probe: " + decision.probedGlRenderer + ")";
    std::printf("%s\naudio: %s\n", line.c_str(),
                std::string(eng::AudioEngine::shared().backend()->kind()).c_str());
    for (const char* moment : {"window shown", "first menu frame"})
        std::printf("%s: %.0f ms\n", moment, timeline.at(moment).value_or(-1.0));
    std::printf("%s\n", timeline.line().c_str());
    std::fflush(stdout);
}

// The colour at the top of the menu's backdrop: what the window shows before the first frame.
void presentBackground(DesktopWindowView& window) {
    SDL_Renderer* r = window.windowRenderer().sdl();
    SDL_SetRenderDrawColor(r, 27, 58, 92, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
}

// Shows whether the idle loop really skips drawing: presented frames against stepped ones.
void reportFrames(const WindowRenderer& renderer) {
    std::printf("frames: %llu stepped, %llu presented\n",
                static_cast<unsigned long long>(eng::Director::shared().frameCount()),
                static_cast<unsigned long long>(renderer.framesPresented()));
    std::fflush(stdout);
}

// The window opens, with one frame of the background presented, as soon as the game asks for its
// view: before the sprite sheets, the font and the effects load.
void installWindowFactory(const DesktopOptions& options, const RendererDecision& decision,
                          eng::RefPtr<DesktopWindowView>& window, StartupTimeline& timeline) {
    eng::setViewFactory([&options, &decision, &window, &timeline](const std::string& name, eng::Rect frame,
                                                                  float zoom) -> eng::RefPtr<eng::View> {
        window = openWindow(name, frame, zoom, decision.kind);
        if (!window) return eng::HeadlessView::create(name, frame.size * zoom);
        presentBackground(*window);
        timeline.mark("window shown");
        DesktopWindowView* shown = window.get();
        window->windowRenderer().setOnFirstPresent([&options, &decision, &timeline, shown] {
            timeline.mark("first menu frame");
            if (options.reportStartup) reportStartup(*shown, decision, timeline);
        });
        return window;
    });
}

std::unique_ptr<Autoplay> makeAutoplay(const DesktopOptions& options) {
    if (!options.autoplaySeed) return nullptr;
    return std::make_unique<Autoplay>(options.autoplayMode, *options.autoplaySeed, Autoplay::printToStdout,
                                      options.autoplayPace);
}

void shutDown(eng::RefPtr<DesktopWindowView>& window) {
    // Every save made is on disk before the process ends; a held one gets a last try.
    eng::FileWriteQueue::retryHeld();
    eng::FileWriteQueue::waitUntilIdle();
    eng::Director::shared().reset();
    destroyApplication();
    eng::Director::shared().setView(nullptr);
    eng::setViewFactory(nullptr);
    window.reset();
    eng::AudioEngine::shared().setBackend(nullptr);  // closes the device before SDL goes
    SDL_Quit();
}

}  // namespace

int runDesktopGame(const DesktopOptions& options) {
    StartupTimeline timeline;
    timeline.mark("main");
    setUpFiles(options);
    // Read when textures are made: set before the first picture loads.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tessellon: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    timeline.mark("SDL video");
    // Probing the sound device can take longer than everything before the first frame.
    eng::AudioEngine::shared().setBackend(std::make_unique<ThreadOpenedAudioBackend>(
        eng::makeSdlMixerAudioBackend, [&timeline](const char* event) {
            timeline.mark(std::string_view(event) == "first preload" ? "sprite sheets" : event);
        }));
    const RendererDecision decision = resolveRendererKind(options.renderer);
    timeline.mark("renderer chosen");
    eng::RefPtr<DesktopWindowView> window;
    installWindowFactory(options, decision, window, timeline);

    // Made before the launch: it seeds the generator the first deals draw from.
    std::unique_ptr<Autoplay> autoplay = makeAutoplay(options);
    startupHook(nullptr);
    GameApplication* app = currentApplication();
    app->applicationDidFinishLaunching();
    timeline.mark("menu built");

    int status = 1;
    if (window) {
        SaveNotice saveNotice;
        FrameLoop loop(eng::Director::shared(), *app, *window);
        if (autoplay) loop.setFrameHook([&autoplay] { autoplay->onFrame(); });
        status = loop.run({options.frames, options.screenshot});
        if (options.reportStartup) reportFrames(window->windowRenderer());
    }
    autoplay.reset();
    shutDown(window);
    return status;
}

}  // namespace tessellon::desktop
