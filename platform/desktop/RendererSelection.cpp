/*
 * Settles which renderer the window gets, running the cheap checks before the costly one. An
 * explicit choice is returned as it stands; auto first looks for GPU device nodes, then creates a
 * hidden window and renderer to read the OpenGL renderer's name, and finally compares that name
 * with known software rasterisers. Any step that fails leaves auto on the software renderer.
 */
#include "platform/desktop/RendererSelection.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tessellon::desktop {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers
using GlGetString = const unsigned char* (*)(unsigned);

std::string lowercase(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

bool directoryHasEntryStartingWith(const std::filesystem::path& dir, std::string_view prefix) {
    std::error_code ec;
    // Errors go to ec instead of being thrown, so a missing or unreadable directory ends the loop
    // and counts as having no match.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

// Needs a current OpenGL context, which the probe's renderer provides; an empty result means that
// no name could be read.
std::string currentGlRendererName() {
    auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return {};
    // Driver text is outside data: keep it short and printable.
    std::string out;
    for (const unsigned char* p = name; *p && out.size() < 200; ++p)
        out += std::isprint(*p) ? static_cast<char>(*p) : '?';
    return out;
}

}  // namespace

bool namesSoftwareRasteriser(std::string_view glRenderer) {
    // Lowercased because the table is lowercase and matched as substrings: "Software Rasterizer"
    // matches, and so does "llvmpipe (LLVM 15)" despite its suffix.
    const std::string name = lowercase(glRenderer);
    constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "swrast",
                                                        "software rasterizer"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

bool hasGpuDevice() {
    return directoryHasEntryStartingWith("/dev/dri", "card") ||
           directoryHasEntryStartingWith("/dev/dri", "renderD") ||
           directoryHasEntryStartingWith("/dev", "nvidia");
}

std::string probeAcceleratedRendererName() {
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) return {};
    std::string name;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info{};
        const bool accelerated =
            SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
        // Read the name before the renderer is destroyed, since its context goes with it.
        if (accelerated) name = currentGlRendererName();
        SDL_DestroyRenderer(renderer);
    }
    // Destroying the last OpenGL window also unloads the GL library again.
    SDL_DestroyWindow(window);
    return name;
}

RendererDecision resolveRendererKind(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::Software:
            return {RendererKind::Software, {}};
        case RendererChoice::Accelerated:
            return {RendererKind::Accelerated, {}};
        case RendererChoice::Auto:
            break;
    }
    if (!hasGpuDevice()) return {RendererKind::Software, {}};
    // Starts as software and is raised only by a non-empty name outside the software list, so a
    // failed probe keeps the default. The name is returned either way.
    RendererDecision decision{RendererKind::Software, probeAcceleratedRendererName()};
    if (!decision.probedGlRenderer.empty() && !namesSoftwareRasteriser(decision.probedGlRenderer))
        decision.kind = RendererKind::Accelerated;
    return decision;
}

std::string_view rendererKindName(RendererKind kind) {
    return kind == RendererKind::Accelerated ? "accelerated" : "software";
}

}  // namespace tessellon::desktop
