#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/render/SdlRenderer.h"

namespace tessellon::desktop {

/// The window's renderer: the engine's SDL renderer, plus what the desktop needs at the moment
/// a frame is presented (the first-frame report and screenshots).
class WindowRenderer : public eng::SdlRenderer {
  public:
    /// Owns the SDL renderer; texture pixels are dropped once uploaded to keep memory low.
    explicit WindowRenderer(SDL_Renderer* renderer);

    void present() override;

    /// Called once, just after the first frame has been presented.
    void setOnFirstPresent(std::function<void()> callback) { onFirstPresent_ = std::move(callback); }
    /// The next presented frame is also written to `png`; the outcome is read with
    /// takeCaptureResult().
    void captureNextFrame(std::filesystem::path png) { capturePath_ = std::move(png); }
    /// Whether the requested capture was written; empty while none was requested or done.
    std::optional<bool> takeCaptureResult();
    std::uint64_t framesPresented() const { return presented_; }

  private:
    bool writeCapture(const std::filesystem::path& png);

    std::function<void()> onFirstPresent_;
    std::filesystem::path capturePath_;
    std::optional<bool> captureResult_;
    std::uint64_t presented_ = 0;
};

}  // namespace tessellon::desktop
