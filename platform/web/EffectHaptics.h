#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"

namespace tessellon::web {

/// The buzz of a phone, in milliseconds, that goes with an effect the game plays; 0: none. The
/// game's sounds mark its moments: a piece placed that clears nothing ("block_show.wav") is a
/// short tap, lines cleared ("eat_one_line.wav", "eat_lines.wav") and a bomb going off
/// ("explode.wav") a longer one. With the sound switched off the game still asks for its
/// effects, at volume 0: then nothing buzzes either, the switch being the game's one "quiet"
/// setting.
int hapticPulseMilliseconds(const eng::EffectRequest& request);

/// A sound back end that hands every call to the one it wraps and, for each effect played,
/// asks `pulse` for the buzz that goes with it (hapticPulseMilliseconds), before the sound.
class HapticAudioBackend final : public eng::AudioBackend {
  public:
    using Pulse = void (*)(int milliseconds);
    HapticAudioBackend(std::unique_ptr<eng::AudioBackend> sound, Pulse pulse);

    void preload(const std::string& resolvedPath) override { sound_->preload(resolvedPath); }
    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override {
        sound_->play(resolvedPath, pitch, pan, gain, volume);
    }
    void setMusicVolume(float v) override { sound_->setMusicVolume(v); }
    void preloadEffect(const std::string& name, const std::string& resolvedPath) override {
        sound_->preloadEffect(name, resolvedPath);
    }
    bool playEffect(const eng::EffectRequest& request) override;
    std::string_view kind() const override { return sound_->kind(); }
    bool isPlaying() const override { return sound_->isPlaying(); }
    void suspend() override { sound_->suspend(); }
    void resume() override { sound_->resume(); }

  private:
    std::unique_ptr<eng::AudioBackend> sound_;
    Pulse pulse_;
};

}  // namespace tessellon::web
