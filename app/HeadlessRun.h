#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "board/GameSession.h"
#include "engine/audio/Audio.h"
#include "scenes/SavedGame.h"

namespace eng {
class Renderer;
}

namespace tessellon {

/// Where and how a headless run of the whole game lives: its writable directory, the built
/// resources, the generator's seed and the sound back end (null: silent).
struct HeadlessSetup {
    std::filesystem::path writableDir;
    std::filesystem::path resourceDir;
    std::uint32_t seed = 20261223;
    std::unique_ptr<eng::AudioBackend> audio;
};

/// The whole game without a window, for the tests, the benchmarks and the fuzz targets. The
/// run's steps are those of a process: prepare, launch (maybe several times: a restart),
/// end. Pictures are kept across runs of one process: they never change once loaded, so only
/// the first launch decodes the sprite sheets and every later one shares them.
namespace headless {

/// The dummy SDL drivers, the folders, the settings read from the writable directory, the
/// sound back end and the seed.
void prepare(HeadlessSetup setup);
/// Starts the app as a process start does (fresh game session and director, the start-up hook,
/// the launch) on a 480 × 800 view drawn by `renderer` (null: not drawn), then runs one frame.
/// `onFreshSession` runs between the session reset and the start (a test attaches its bridge
/// tap there).
void launch(eng::Renderer* renderer = nullptr, const std::function<void()>& onFreshSession = {});
/// Writes a saved game of the mode where the game keeps it and sets its flag, so that the
/// next start of the mode resumes it.
void writeSavedGame(GameMode mode, const SavedGame& game);
/// Starts a fresh scene of the mode as its start button does once the tutorial is done (mode
/// chosen, a 0.5 s fade); steps until the fade is over.
void startMode(GameMode mode);
/// Ends the app as a process end does: the application object, the game session, every
/// scene, action and listener.
void end();

}  // namespace headless
}  // namespace tessellon
