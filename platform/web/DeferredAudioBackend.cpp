/*
 * Stands in front of a sound device that may not exist yet. Until it is opened, preloads are
 * queued, effects are dropped, and the music volume and resting state are only noted. openDevice()
 * then applies volume, preloads and rest to the new device, in that order, and later calls go to
 * it directly.
 */
#include "platform/web/DeferredAudioBackend.h"

namespace tessellon::web {

DeferredAudioBackend::DeferredAudioBackend(DeviceFactory factory, ContextSwitch contextSwitch)
    : factory_(factory), contextSwitch_(contextSwitch) {}

void DeferredAudioBackend::suspend() {
    resting_ = true;
    if (!device_) return;
    device_->suspend();
    if (contextSwitch_) contextSwitch_(true);
}

void DeferredAudioBackend::resume() {
    resting_ = false;
    if (!device_) return;
    // The reverse order of suspend(): the context runs again before the device plays into it.
    if (contextSwitch_) contextSwitch_(false);
    device_->resume();
}

void DeferredAudioBackend::preload(const std::string& resolvedPath) {
    preloadEffect(resolvedPath, resolvedPath);
}

void DeferredAudioBackend::preloadEffect(const std::string& name, const std::string& resolvedPath) {
    if (device_) return device_->preloadEffect(name, resolvedPath);
    preloads_.emplace_back(name, resolvedPath);
}

void DeferredAudioBackend::play(const std::string& resolvedPath, float pitch, float pan, float gain,
                                float volume) {
    if (device_) device_->play(resolvedPath, pitch, pan, gain, volume);
}

bool DeferredAudioBackend::playEffect(const eng::EffectRequest& request) {
    return device_ ? device_->playEffect(request) : false;
}

void DeferredAudioBackend::setMusicVolume(float v) {
    musicVolume_ = v;
    if (device_) device_->setMusicVolume(v);
}

void DeferredAudioBackend::openDevice() {
    if (device_ || !factory_) return;
    device_ = factory_();
    // When the factory gives nothing, the queue is kept and the next call tries again.
    if (!device_) return;
    device_->setMusicVolume(musicVolume_);
    for (const auto& [name, path] : preloads_) device_->preloadEffect(name, path);
    preloads_.clear();
    // Opened by a gesture after the sound went to rest: it rests too, until the next effect.
    if (resting_) {
        device_->suspend();
        if (contextSwitch_) contextSwitch_(true);
    }
}

}  // namespace tessellon::web
