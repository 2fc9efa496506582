#pragma once

#include "engine/app/FramePacer.h"

namespace eng {

class AudioEngine;
class Director;

/// The part of a frame loop both platforms share, run after each frame: lets a quiet sound
/// device rest, and returns how many seconds may pass before a frame is needed again
/// (infinity: not before an input or posted work). Loops compare it with the frame interval
/// through FramePacer::shouldSleep.
double secondsUntilNextFrameNeeded(Director& director, AudioEngine& audio, FramePacer::Clock::time_point now);

}  // namespace eng
