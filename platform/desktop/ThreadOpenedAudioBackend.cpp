#include "platform/desktop/ThreadOpenedAudioBackend.h"

#include <SDL.h>

#include <system_error>

namespace tessellon::desktop {

ThreadOpenedAudioBackend::ThreadOpenedAudioBackend(const Factory& open, Observer observer)
    : factory_(open), observer_(std::move(observer)) {
    startOpening();
}

void ThreadOpenedAudioBackend::startOpening() {
    try {
        thread_ = std::thread([this] {
            open();
            // SDL keeps data per thread (its error text); a thread SDL did not start must free it.
            SDL_TLSCleanup();
        });
    } catch (const std::system_error&) {
        open();  // no thread to be had: opened here, at once
    }
}

ThreadOpenedAudioBackend::~ThreadOpenedAudioBackend() {
    if (thread_.joinable()) thread_.join();
}

void ThreadOpenedAudioBackend::open() {
    std::unique_ptr<eng::AudioBackend> device = factory_ ? factory_() : nullptr;
    if (!device) device = eng::makeSilentAudioBackend();
    std::unique_lock lock(mutex_);
    device_ = std::move(device);
    if (musicVolume_) device_->setMusicVolume(*musicVolume_);
    // Preloads (and, when reopening, effects) keep coming while the first ones load: take them
    // until none is left. The report comes before the device is used by anyone else, so that it
    // is in place when they look.
    for (;;) {
        if (early_.empty() && waiting_.empty()) {
            if (announced_) break;
            lock.unlock();
            if (observer_) observer_("sound device open");
            lock.lock();
            announced_ = true;
            continue;
        }
        const auto preloads = std::exchange(early_, {});
        const auto effects = std::exchange(waiting_, {});
        lock.unlock();
        for (const auto& [name, path] : preloads) device_->preloadEffect(name, path);
        for (const auto& effect : effects) device_->playEffect(effect);
        lock.lock();
    }
    open_ = true;
    reopening_ = false;
    lock.unlock();
    ready_.notify_all();
}

bool ThreadOpenedAudioBackend::isPlaying() const {
    std::lock_guard lock(mutex_);
    if (!open_) return reopening_;  // an effect may be waiting for the device
    return device_->isPlaying();
}

void ThreadOpenedAudioBackend::suspend() {
    {
        std::lock_guard lock(mutex_);
        if (!open_ || device_->kind() == "silent") return;  // nothing to close
    }
    if (thread_.joinable()) thread_.join();  // it has finished: the device is open
    std::lock_guard lock(mutex_);
    restingKind_ = std::string(device_->kind());
    device_.reset();  // closes the sound device
    open_ = false;
    resting_ = true;
}

void ThreadOpenedAudioBackend::resume() {
    {
        std::lock_guard lock(mutex_);
        if (!resting_) return;
        resting_ = false;
        reopening_ = true;
        early_ = every_;
    }
    if (thread_.joinable()) thread_.join();
    startOpening();
}

eng::AudioBackend& ThreadOpenedAudioBackend::device() const {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return open_; });
    return *device_;
}

void ThreadOpenedAudioBackend::preloadEffect(const std::string& name, const std::string& resolvedPath) {
    if (!std::exchange(preloaded_, true) && observer_) observer_("first preload");
    {
        std::lock_guard lock(mutex_);
        every_.emplace_back(name, resolvedPath);
        if (!open_) {
            early_.emplace_back(name, resolvedPath);
            return;
        }
    }
    device_->preloadEffect(name, resolvedPath);
}

void ThreadOpenedAudioBackend::preload(const std::string& resolvedPath) {
    preloadEffect(resolvedPath, resolvedPath);
}

void ThreadOpenedAudioBackend::play(const std::string& resolvedPath, float pitch, float pan, float gain,
                                    float volume) {
    playEffect({resolvedPath, resolvedPath, false, pitch, pan, gain, volume});
}

void ThreadOpenedAudioBackend::setMusicVolume(float v) {
    {
        std::lock_guard lock(mutex_);
        musicVolume_ = v;  // also for a device opened again after resting
        if (!open_) return;
    }
    device_->setMusicVolume(v);
}

bool ThreadOpenedAudioBackend::playEffect(const eng::EffectRequest& request) {
    resume();  // the audio engine wakes a resting device first; anyone else too
    {
        std::lock_guard lock(mutex_);
        if (reopening_) {
            if (!request.resolved) return false;
            waiting_.push_back(request);  // played by the opening thread, from its start
            return true;
        }
    }
    return device().playEffect(request);
}

std::string_view ThreadOpenedAudioBackend::kind() const {
    {
        std::lock_guard lock(mutex_);
        if (resting_ || reopening_) return restingKind_;
    }
    return device().kind();
}

}  // namespace tessellon::desktop
