// The cheapest window the game could have: 384 × 640, cleared and presented 60 times a second
// with nothing drawn. Its CPU and memory cost is the floor the game's idle figures are read
// against.
//
//   tessellon_bare_window [SECONDS] [software|accelerated]
//
// Runs SECONDS (default 10, at most 3600) and quits; closing the window quits earlier. Prints
// "window shown: N ms", the time from process start to its first presented frame.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/desktop/StartupClock.h"

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 640;
constexpr double kMaxSeconds = 3600;

struct Settings {
    double seconds = 10;
    bool accelerated = false;
};

// Arguments left out keep the defaults in `Settings`. On false `out` may already be partly
// written, so the caller must not use it.
bool readSettings(int argc, char** argv, Settings& out) {
    if (argc > 1) {
        char* end = nullptr;
        out.seconds = std::strtod(argv[1], &end);
        // Refuses text with no number, a number with a tail such as "10s", and values outside (0,
        // 3600]. The form !(x > 0) rather than x <= 0 makes "nan", which strtod accepts, fail too.
        if (end == argv[1] || *end || !(out.seconds > 0) || out.seconds > kMaxSeconds) return false;
    }
    if (argc > 2) {
        if (std::strcmp(argv[2], "accelerated") == 0)
            out.accelerated = true;
        else if (std::strcmp(argv[2], "software") != 0)
            return false;
    }
    return argc <= 3;
}

SDL_Renderer* makeRenderer(SDL_Window* window, bool accelerated) {
    if (accelerated) return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Set before the renderer is made, since SDL reads it when it sets up the window's surface;
    // otherwise the software picture could still be presented through the GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool quitRequested() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return true;
    }
    return false;
}

void presentFor(SDL_Renderer* renderer, double seconds) {
    bool shown = false;
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // `next` advances by a fixed step from the start, so drawing time does not add up as drift.
    // After a late frame the deadline may already have passed; the sleep then returns at once
    // until the loop has caught up.
    for (auto next = start; Clock::now() < end && !quitRequested();) {
        SDL_SetRenderDrawColor(renderer, 27, 58, 92, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (!std::exchange(shown, true)) {
            // Taken after the first present has returned; -1 means the process's start time is not
            // known.
            std::printf("window shown: %.0f ms\n",
                        tessellon::desktop::millisecondsSinceProcessStart().value_or(-1.0));
            // A piped stdout is buffered in blocks: without the flush a reader would see the line
            // only at exit.
            std::fflush(stdout);
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!readSettings(argc, argv, settings)) {
        std::fprintf(stderr, "usage: tessellon_bare_window [SECONDS] [software|accelerated]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tessellon_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 flags = settings.accelerated ? SDL_WINDOW_OPENGL : 0;
    SDL_Window* window = SDL_CreateWindow("Tessellon floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, flags);
    // With no window the renderer is not tried, so SDL_GetError() still tells why the window
    // failed.
    SDL_Renderer* renderer = window ? makeRenderer(window, settings.accelerated) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "tessellon_bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    presentFor(renderer, settings.seconds);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
