/*
 * Picks a pulse length from an effect's name and volume, and fires it as the effect is passed on
 * to the wrapped back end.
 */
#include "platform/web/EffectHaptics.h"

#include <utility>

namespace tessellon::web {

namespace {
constexpr int kPlacementPulseMs = 15;  // a tap, felt but not heard
constexpr int kClearPulseMs = 40;
}  // namespace

int hapticPulseMilliseconds(const eng::EffectRequest& request) {
    // Written as a negation so that a NaN volume gives no pulse either.
    if (!(request.volume > 0.0f)) return 0;
    const std::string_view name = request.name;
    if (name == "block_show.wav") return kPlacementPulseMs;
    if (name == "eat_one_line.wav" || name == "eat_lines.wav" || name == "explode.wav") return kClearPulseMs;
    return 0;
}

// A null `sound` becomes the silent back end, so the forwarding methods can use sound_ unchecked;
// `pulse` may stay null.
HapticAudioBackend::HapticAudioBackend(std::unique_ptr<eng::AudioBackend> sound, Pulse pulse)
    : sound_(sound ? std::move(sound) : eng::makeSilentAudioBackend()), pulse_(pulse) {}

bool HapticAudioBackend::playEffect(const eng::EffectRequest& request) {
    if (const int milliseconds = hapticPulseMilliseconds(request); milliseconds > 0 && pulse_)
        pulse_(milliseconds);
    return sound_->playEffect(request);
}

}  // namespace tessellon::web
