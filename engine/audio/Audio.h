#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One request to play a sound effect, as the audio engine hands it to a back end.
struct EffectRequest {
    std::string name;          ///< the name the game asked for, e.g. "click_button.wav"
    std::string resolvedPath;  ///< the resource file found for it, or `name` when none was found
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;      ///< -1 left … 1 right
    float gain = 1.0f;     ///< per-effect loudness, 0..1
    float volume = 1.0f;   ///< the effects volume at the time of the call, 0..1
    bool resolved = true;  ///< false when no resource file was found: devices play nothing then
};

/// The device side of the audio engine: a sound card through SDL_mixer or the browser, nothing,
/// or a recorder.
/// Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    /// Loads the effect at `resolvedPath` so that its first play starts without delay.
    virtual void preload(const std::string& resolvedPath) = 0;
    /// Plays the effect at `resolvedPath` once.
    virtual void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) = 0;
    /// Sets the background-music volume, 0..1.
    virtual void setMusicVolume(float v) = 0;

    /// Preload entry point used by AudioEngine; the default forwards to preload().
    virtual void preloadEffect(const std::string& name, const std::string& resolvedPath);
    /// Play entry point used by AudioEngine; the default forwards to play() and reports true.
    /// Returns whether the effect was started.
    virtual bool playEffect(const EffectRequest& request);
    /// A short name of the back end for the start-up log line ("silent", "sdl_mixer", …).
    virtual std::string_view kind() const { return "custom"; }

    /// Whether an effect is sounding now. A back end that cannot tell says false.
    virtual bool isPlaying() const { return false; }
    /// Nothing has sounded for a while: the device may rest (stop consuming time) until
    /// resume(). The default does nothing.
    virtual void suspend() {}
    /// Makes a resting device ready again; called before the next effect plays, which must
    /// then still be heard from its start.
    virtual void resume() {}
};

/// A back end that plays nothing; the default, and the fallback when no device opens.
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

/// The desktop's back end, on SDL_mixer: initialises SDL's audio subsystem, opens the device and
/// allocates 16 channels; effects are cached per path and play on any free channel. Pitch is not
/// supported and is ignored. Returns the silent back end when the device cannot be opened.
std::unique_ptr<AudioBackend> makeSdlMixerAudioBackend();

/// The web build's back end: an audio context of the page's (made now, so inside a gesture),
/// effects decoded by the browser once per path and mixed as SDL_mixer mixes them (16 at once,
/// pitch ignored); suspend() and resume() suspend and resume the context. Returns the silent
/// back end when the browser has no audio context.
std::unique_ptr<AudioBackend> makeWebAudioBackend();

/// One effect that a RecordingAudioBackend was asked to play.
struct PlayedEffect {
    std::string name;  ///< the logical effect name, not the resolved path
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f, volume = 1.0f;
    bool operator==(const PlayedEffect&) const = default;
};

/// A back end for tests: records every effect played and preloaded, plays nothing.
class RecordingAudioBackend : public AudioBackend {
  public:
    void preload(const std::string& resolvedPath) override;
    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override;
    void setMusicVolume(float v) override { musicVolume_ = v; }
    bool isPlaying() const override { return playing_; }
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }
    void preloadEffect(const std::string& name, const std::string& resolvedPath) override;
    bool playEffect(const EffectRequest& request) override;
    std::string_view kind() const override { return "recording"; }

    /// Every effect played since construction or the last clear(), oldest first.
    const std::vector<PlayedEffect>& played() const { return played_; }
    /// The effect names preloaded, oldest first.
    const std::vector<std::string>& preloaded() const { return preloaded_; }
    /// The last music volume set.
    float musicVolume() const { return musicVolume_; }
    /// Forgets what was played and preloaded.
    void clear();
    /// What isPlaying() reports (a test plays the part of a sounding effect).
    void setPlaying(bool playing) { playing_ = playing; }
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }

  private:
    bool playing_ = false;
    int suspends_ = 0;
    int resumes_ = 0;
    std::vector<PlayedEffect> played_;
    std::vector<std::string> preloaded_;
    float musicVolume_ = 1.0f;
};

/// The game's sound effects and volumes, played through a replaceable back end.
/// Main thread only.
class AudioEngine {
  public:
    /// The engine the game uses.
    static AudioEngine& shared();

    /// Replaces the back end (null: the silent one). The current music volume is applied to it.
    void setBackend(std::unique_ptr<AudioBackend> b);
    /// The current back end, never null.
    AudioBackend* backend();

    /// Loads effect `name`, looked up among the resources; a missing file does nothing.
    void preloadEffect(const std::string& name);

    /// Plays effect `name` at the current effects volume. The back end receives the resource
    /// path when the file is found, otherwise the plain name (a recorder still records it; the
    /// SDL back end ignores it). Returns an id, or 0 when nothing was started.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);

    /// The effects volume, 0..1; initially 1.
    float getEffectsVolume() const { return effectsVolume_; }
    /// Sets the effects volume, clamped to 0..1 (NaN is ignored).
    void setEffectsVolume(float v);
    /// Sets the background-music volume, clamped to 0..1 (NaN is ignored).
    void setBackgroundMusicVolume(float v);
    /// The background-music volume, 0..1; initially 1.
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// How long the device stays awake after the last effect went quiet.
    static constexpr double kQuietSecondsBeforeRest = 3.0;
    /// Called by the frame loop after each frame, with a steady clock reading in seconds: puts
    /// the back end to rest once nothing has sounded for kQuietSecondsBeforeRest. The next
    /// effect wakes it first.
    void update(double now);
    /// Seconds from `now` until update() has something to do: the time left before a quiet
    /// device rests, a short while when an effect is sounding (its end is not announced), or
    /// infinity while resting.
    double secondsUntilUpdateNeeded(double now) const;

  private:
    AudioEngine();

    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    unsigned lastId_ = 0;
    bool resting_ = false;
    bool soundedSinceUpdate_ = false;
    std::optional<double> lastSound_;  // unset until the first update
};

}  // namespace eng
