#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"

namespace tessellon::web {

/// Sound in a browser: the page may open its audio device only inside a touch, click or key.
/// Until then the effects the game preloads are remembered and effects played are silent;
/// openDevice() (called from the first such event) opens the real device and preloads them.
class DeferredAudioBackend : public eng::AudioBackend {
  public:
    using DeviceFactory = std::unique_ptr<eng::AudioBackend> (*)();
    explicit DeferredAudioBackend(DeviceFactory factory) : factory_(factory) {}

    void preload(const std::string& resolvedPath) override;
    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override;
    void setMusicVolume(float v) override;
    void preloadEffect(const std::string& name, const std::string& resolvedPath) override;
    bool playEffect(const eng::EffectRequest& request) override;
    std::string_view kind() const override { return device_ ? device_->kind() : "waiting for a gesture"; }

    /// Opens the device once; later calls do nothing.
    void openDevice();
    bool deviceOpen() const { return device_ != nullptr; }

  private:
    DeviceFactory factory_;
    std::unique_ptr<eng::AudioBackend> device_;
    std::vector<std::pair<std::string, std::string>> preloads_;  // name, path
    float musicVolume_ = 1.0f;
};

}  // namespace tessellon::web
