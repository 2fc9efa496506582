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
/// A resting device's audio context is suspended (it otherwise mixes silence on the page's
/// thread and the browser's audio thread); the next effect resumes it.
class DeferredAudioBackend : public eng::AudioBackend {
  public:
    using DeviceFactory = std::unique_ptr<eng::AudioBackend> (*)();
    /// What suspends (true) and resumes (false) the page's audio context; null: nothing.
    using ContextSwitch = void (*)(bool rest);
    explicit DeferredAudioBackend(DeviceFactory factory, ContextSwitch contextSwitch = nullptr);

    void preload(const std::string& resolvedPath) override;
    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override;
    void setMusicVolume(float v) override;
    void preloadEffect(const std::string& name, const std::string& resolvedPath) override;
    bool playEffect(const eng::EffectRequest& request) override;
    std::string_view kind() const override { return device_ ? device_->kind() : "waiting for a gesture"; }
    bool isPlaying() const override { return device_ && device_->isPlaying(); }
    void suspend() override;
    void resume() override;

    /// Opens the device once; later calls do nothing.
    void openDevice();
    bool deviceOpen() const { return device_ != nullptr; }

  private:
    DeviceFactory factory_;
    ContextSwitch contextSwitch_;
    bool resting_ = false;
    std::unique_ptr<eng::AudioBackend> device_;
    std::vector<std::pair<std::string, std::string>> preloads_;  // name, path
    float musicVolume_ = 1.0f;
};

}  // namespace tessellon::web
