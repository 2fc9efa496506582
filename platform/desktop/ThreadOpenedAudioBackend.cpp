#include "platform/desktop/ThreadOpenedAudioBackend.h"

#include <system_error>

namespace tessellon::desktop {

ThreadOpenedAudioBackend::ThreadOpenedAudioBackend(const Factory& open, Observer observer)
    : observer_(std::move(observer)) {
    try {
        thread_ = std::thread([this, open] { this->open(open); });
    } catch (const std::system_error&) {
        this->open(open);  // no thread to be had: opened here, at once
    }
}

ThreadOpenedAudioBackend::~ThreadOpenedAudioBackend() {
    if (thread_.joinable()) thread_.join();
}

void ThreadOpenedAudioBackend::open(const Factory& factory) {
    std::unique_ptr<eng::AudioBackend> device = factory ? factory() : nullptr;
    if (!device) device = eng::makeSilentAudioBackend();
    std::unique_lock lock(mutex_);
    device_ = std::move(device);
    if (musicVolume_) device_->setMusicVolume(*musicVolume_);
    // Preloads keep coming while the first ones load: take them until none is left. The report
    // comes before the device is used by anyone else, so that it is in place when they look.
    for (bool told = false;;) {
        if (early_.empty()) {
            if (told) break;
            lock.unlock();
            if (observer_) observer_("sound device open");
            told = true;
            lock.lock();
            continue;
        }
        const auto batch = std::exchange(early_, {});
        lock.unlock();
        for (const auto& [name, path] : batch) device_->preloadEffect(name, path);
        lock.lock();
    }
    open_ = true;
    lock.unlock();
    ready_.notify_all();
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
    device().play(resolvedPath, pitch, pan, gain, volume);
}

void ThreadOpenedAudioBackend::setMusicVolume(float v) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            musicVolume_ = v;  // the audio engine sets it when it takes the back end
            return;
        }
    }
    device_->setMusicVolume(v);
}

bool ThreadOpenedAudioBackend::playEffect(const eng::EffectRequest& request) {
    return device().playEffect(request);
}

std::string_view ThreadOpenedAudioBackend::kind() const {
    return device().kind();
}

}  // namespace tessellon::desktop
