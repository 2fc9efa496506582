/*
 * Plays sound effects by name through a replaceable backend and lets the output rest after a quiet
 * spell. playEffect() resolves the name, wakes a resting backend and hands it a request carrying
 * the engine's effects volume. update() tracks when something last sounded and suspends the
 * backend once the limit has passed, while secondsUntilUpdateNeeded() tells a sleeping loop when
 * to call it again. The silent backend stands in whenever no other is set.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

class SilentAudioBackend final : public AudioBackend {
  public:
    void preload(const std::string&) override {}
    void play(const std::string&, float, float, float, float) override {}
    void setMusicVolume(float) override {}
    std::string_view kind() const override { return "silent"; }
};

}  // namespace

void AudioBackend::preloadEffect(const std::string&, const std::string& resolvedPath) {
    preload(resolvedPath);
}

bool AudioBackend::playEffect(const EffectRequest& request) {
    play(request.resolvedPath, request.pitch, request.pan, request.gain, request.volume);
    return true;
}

std::unique_ptr<AudioBackend> makeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

AudioEngine::AudioEngine() : backend_(makeSilentAudioBackend()) {}

AudioEngine& AudioEngine::shared() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> b) {
    // Null selects the silent backend, so backend_ is never null and the calls below need no
    // check.
    backend_ = b ? std::move(b) : makeSilentAudioBackend();
    backend_->setMusicVolume(musicVolume_);
    resting_ = false;
    lastSound_.reset();
}

AudioBackend* AudioEngine::backend() {
    return backend_.get();
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (const auto path = FileUtils::resolveResource(name)) backend_->preloadEffect(name, path->string());
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (name.empty()) return 0;
    const auto path = FileUtils::resolveResource(name);
    // An unresolved name still goes to the backend, marked as such, so each backend decides
    // whether that counts as played.
    EffectRequest request{
        name, path ? path->string() : name, loop, pitch, pan, gain, effectsVolume_, path.has_value()};
    if (resting_) {
        backend_->resume();
        resting_ = false;
    }
    // Noted for the next update(), so an effect shorter than the gap between two updates still
    // restarts the quiet period.
    soundedSinceUpdate_ = true;
    if (!backend_->playEffect(request)) return 0;
    if (++lastId_ == 0) ++lastId_;  // 0 means "nothing played", even after wrapping
    return lastId_;
}

namespace {
// An effect's end is not announced: while one sounds, the loop looks again this often.
constexpr double kSoundingPollSeconds = 0.25;
}  // namespace

void AudioEngine::update(double now) {
    if (resting_) return;
    if (!lastSound_ || soundedSinceUpdate_ || backend_->isPlaying()) {
        lastSound_ = now;
        soundedSinceUpdate_ = false;
        return;
    }
    if (now - *lastSound_ >= kQuietSecondsBeforeRest) {
        backend_->suspend();
        resting_ = true;
    }
}

double AudioEngine::secondsUntilUpdateNeeded(double now) const {
    if (resting_) return std::numeric_limits<double>::infinity();
    if (!lastSound_ || soundedSinceUpdate_) return 0.0;
    if (backend_->isPlaying()) return kSoundingPollSeconds;
    // Time left until rest: were the limit 10 s, a last sound at 100 and now at 104 would give 6.
    return std::max(0.0, *lastSound_ + kQuietSecondsBeforeRest - now);
}

void AudioEngine::setEffectsVolume(float v) {
    // std::clamp would let NaN through, so NaN keeps the old volume.
    if (!std::isnan(v)) effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    if (std::isnan(v)) return;
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

}  // namespace eng
