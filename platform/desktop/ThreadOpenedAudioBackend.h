#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"

namespace tessellon::desktop {

/// Opens the sound device on a thread of its own, so that the window and the first menu do not
/// wait for it (probing a missing sound card can take a tenth of a second). Effects preloaded
/// before the device is open are loaded on that thread once it is; anything else (playing an
/// effect, the music volume, the back end's name) waits for it. After that every call goes
/// straight to the opened back end, on the calling thread.
///
/// Resting closes the device (a paused SDL device still writes silence on its own thread);
/// resume() opens it again on the thread. Effects played meanwhile do not wait: the thread
/// plays them once the device is open again, after loading every effect preloaded so far.
class ThreadOpenedAudioBackend : public eng::AudioBackend {
  public:
    using Factory = std::function<std::unique_ptr<eng::AudioBackend>()>;
    /// What happened, for the start-up report: "first preload" (on the caller's thread) and
    /// "sound device open" (on the opening thread, the early preloads done).
    using Observer = std::function<void(const char* event)>;
    ThreadOpenedAudioBackend(const Factory& open, Observer observer);
    ~ThreadOpenedAudioBackend() override;
    ThreadOpenedAudioBackend(const ThreadOpenedAudioBackend&) = delete;
    ThreadOpenedAudioBackend& operator=(const ThreadOpenedAudioBackend&) = delete;

    void preload(const std::string& resolvedPath) override;
    void play(const std::string& resolvedPath, float pitch, float pan, float gain, float volume) override;
    void setMusicVolume(float v) override;
    void preloadEffect(const std::string& name, const std::string& resolvedPath) override;
    bool playEffect(const eng::EffectRequest& request) override;
    std::string_view kind() const override;
    bool isPlaying() const override;
    void suspend() override;
    void resume() override;

  private:
    void startOpening();
    void open();
    eng::AudioBackend& device() const;  // waits until it is open

    mutable std::mutex mutex_;
    mutable std::condition_variable ready_;
    bool open_ = false;
    bool resting_ = false;    // the device is closed until resume()
    bool reopening_ = false;  // resume() started opening it again
    bool announced_ = false;  // the observer heard "sound device open"
    bool preloaded_ = false;
    std::optional<float> musicVolume_;                        // set before the device was open
    std::unique_ptr<eng::AudioBackend> device_;               // used by the thread until open_
    std::vector<std::pair<std::string, std::string>> early_;  // name, path
    std::vector<std::pair<std::string, std::string>> every_;  // every preload, for a reopened device
    std::vector<eng::EffectRequest> waiting_;                 // played while reopening
    std::string restingKind_;
    Factory factory_;
    Observer observer_;
    std::thread thread_;
};

}  // namespace tessellon::desktop
