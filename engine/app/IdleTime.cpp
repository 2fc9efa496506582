/*
 * Updates the audio engine first, since that can change when it next needs attention, then returns
 * the earlier of its need and the director's.
 */
#include "engine/app/IdleTime.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"

namespace eng {

double secondsUntilNextFrameNeeded(Director& director, AudioEngine& audio,
                                   FramePacer::Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    audio.update(seconds);
    return std::min(director.secondsUntilFrameNeeded(), audio.secondsUntilUpdateNeeded(seconds));
}

}  // namespace eng
