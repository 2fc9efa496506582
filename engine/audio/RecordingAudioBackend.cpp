/*
 * Records the preloads and plays it is asked for in two lists, in call order, instead of making
 * sound.
 */
#include "engine/audio/Audio.h"

namespace eng {

void RecordingAudioBackend::preload(const std::string& resolvedPath) {
    preloaded_.push_back(resolvedPath);
}

void RecordingAudioBackend::play(const std::string& resolvedPath, float pitch, float pan, float gain,
                                 float volume) {
    // play() carries no loop flag, so the entry says false.
    played_.push_back({resolvedPath, false, pitch, pan, gain, volume});
}

void RecordingAudioBackend::preloadEffect(const std::string& name, const std::string&) {
    preloaded_.push_back(name);
}

// Reports success even for an unresolved name, and records the name rather than the path.
bool RecordingAudioBackend::playEffect(const EffectRequest& request) {
    played_.push_back({request.name, request.loop, request.pitch, request.pan, request.gain, request.volume});
    return true;
}

void RecordingAudioBackend::clear() {
    played_.clear();
    preloaded_.clear();
}

}  // namespace eng
