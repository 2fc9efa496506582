// The web build's sound: the browser decodes each effect file (decodeAudioData: Opus in Ogg
// here) and plays it through an audio context of the page's, so no mixer or decoder of its own
// is in the module. Mixed as the desktop's SDL_mixer mixes: at most 16 effects at once, the
// level gain × volume, the pan as a balance (the far side turned down, the near one kept).

#include <emscripten.h>

#include <algorithm>

#include "engine/audio/Audio.h"

// clang-format off
EM_JS(int, tessellon_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.tessellonAudio = {context: new Context(), sounds: new Map(), playing: 0};
        return 1;
    } catch (e) {
        return 0;
    }
});

// The effect's decoded sound, as a promise of an AudioBuffer, or of null when it cannot be.
EM_JS(void, tessellon_audio_load, (const char* path), {
    const audio = Module.tessellonAudio;
    const name = UTF8ToString(path);
    if (!audio || audio.sounds.has(name)) return;
    let bytes;
    try {
        bytes = FS.readFile(name);
    } catch (e) {
        audio.sounds.set(name, Promise.resolve(null));
        return;
    }
    // The decoder takes the buffer over: a copy of the file's bytes. The callbacks, not the
    // promise, are what every engine here has.
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    audio.sounds.set(name, new Promise((resolve) => {
        try {
            audio.context.decodeAudioData(buffer, resolve, () => resolve(null));
        } catch (e) {
            resolve(null);
        }
    }));
});

EM_JS(int, tessellon_audio_play, (const char* path, int loop, double pan, double level, int most), {
    const audio = Module.tessellonAudio;
    if (!audio || audio.playing >= most) return 0;
    const name = UTF8ToString(path);
    const sound = audio.sounds.get(name);
    if (!sound) return 0;
    audio.playing++;
    sound.then((buffer) => {
        if (!buffer || audio.context.state === 'closed') {
            audio.playing--;
            return;
        }
        const context = audio.context;
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        const gain = context.createGain();
        gain.gain.value = level;
        if (pan === 0) {
            source.connect(gain);
        } else {
            const merger = context.createChannelMerger(2);
            [Math.min(1, 1 - pan), Math.min(1, 1 + pan)].forEach((side, channel) => {
                const sideGain = context.createGain();
                sideGain.gain.value = side;
                source.connect(sideGain);
                sideGain.connect(merger, 0, channel);
            });
            merger.connect(gain);
        }
        gain.connect(context.destination);
        source.onended = () => {
            audio.playing--;
            gain.disconnect();
        };
        source.start();
    });
    return 1;
});

EM_JS(int, tessellon_audio_playing, (), {
    return Module.tessellonAudio && Module.tessellonAudio.playing > 0 ? 1 : 0;
});

// A suspended context costs nothing; the next effect resumes it before it plays.
EM_JS(void, tessellon_audio_rest, (int rest), {
    const context = Module.tessellonAudio && Module.tessellonAudio.context;
    if (!context || context.state === 'closed') return;
    if (rest) context.suspend(); else context.resume();
});
// clang-format on

namespace eng {
namespace {

constexpr int kChannels = 16;

class WebAudioBackend final : public AudioBackend {
  public:
    void preload(const std::string& resolvedPath) override { tessellon_audio_load(resolvedPath.c_str()); }

    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override {
        playEffect({resolvedPath, resolvedPath, false, pitch, pan, gain, volume});
    }

    bool playEffect(const EffectRequest& request) override {
        if (!request.resolved) return false;
        tessellon_audio_load(request.resolvedPath.c_str());
        const float level = std::clamp(request.gain * request.volume, 0.0f, 1.0f);
        const float pan = std::clamp(request.pan, -1.0f, 1.0f);
        return tessellon_audio_play(request.resolvedPath.c_str(), request.loop ? 1 : 0, pan, level,
                                    kChannels) != 0;
    }

    void setMusicVolume(float /*v*/) override {}  // the game plays no music

    std::string_view kind() const override { return "web_audio"; }
    bool isPlaying() const override { return tessellon_audio_playing() != 0; }
    void suspend() override { tessellon_audio_rest(1); }
    void resume() override { tessellon_audio_rest(0); }
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudioBackend() {
    if (!tessellon_audio_open()) return makeSilentAudioBackend();
    return std::make_unique<WebAudioBackend>();
}

}  // namespace eng
