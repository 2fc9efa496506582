#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr int kChannels = 16;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

Uint8 panLevel(float side) {
    return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, side)));
}

class SdlMixerAudioBackend final : public AudioBackend {
  public:
    // Opens the device; `isOpen()` tells whether that worked.
    // On a machine without a sound card ALSA reports every configuration it tries on standard
    // error, and the game then simply plays silently: that noise is kept off it.
    SdlMixerAudioBackend() {
        log::withStandardErrorQuiet([this] {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
            if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return;
            }
            Mix_AllocateChannels(kChannels);
            open_ = true;
        });
    }

    ~SdlMixerAudioBackend() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        chunks_.clear();  // chunks must be freed while the device is still open
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool isOpen() const { return open_; }

    void preload(const std::string& resolvedPath) override { chunk(resolvedPath); }

    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override {
        playEffect({resolvedPath, resolvedPath, false, pitch, pan, gain, volume});
    }

    bool playEffect(const EffectRequest& request) override {
        // An unresolved name is not looked up relative to the working directory.
        if (!request.resolved) return false;
        Mix_Chunk* sound = chunk(request.resolvedPath);
        if (!sound) return false;
        // Pick the channel first so that its volume and panning are set before it starts.
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0) return false;
        const float level = std::clamp(request.gain * request.volume, 0.0f, 1.0f);
        Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
        const float pan = std::clamp(request.pan, -1.0f, 1.0f);
        Mix_SetPanning(channel, panLevel(1.0f - pan), panLevel(1.0f + pan));
        return Mix_PlayChannel(channel, sound, request.loop ? -1 : 0) >= 0;
    }

    void setMusicVolume(float v) override {
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    std::string_view kind() const override { return "sdl_mixer"; }

    bool isPlaying() const override { return Mix_Playing(-1) > 0; }

  private:
    // Loads a file once; a file that fails to load is remembered as null and not retried.
    Mix_Chunk* chunk(const std::string& path) {
        auto found = chunks_.find(path);
        if (found == chunks_.end()) found = chunks_.emplace(path, ChunkPtr(Mix_LoadWAV(path.c_str()))).first;
        return found->second.get();
    }

    bool open_ = false;
    std::map<std::string, ChunkPtr> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlMixerAudioBackend() {
    auto backend = std::make_unique<SdlMixerAudioBackend>();
    if (!backend->isOpen()) return makeSilentAudioBackend();
    return backend;
}

}  // namespace eng
