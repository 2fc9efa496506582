/*
 * Runs the real application object without a window, so that one process can start the game
 * several times. The SDL environment, the folders, the settings and the generator are set up first
 * and are shared by the launches that follow. Each launch then builds the session, the director
 * and the application anew, and time moves only by explicit steps of 1/60 s.
 */
#include "app/HeadlessRun.h"

#include <SDL.h>

#include "app/GameApplication.h"
#include "app/SessionReset.h"
#include "app/StartupHook.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/random/Random.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayModes.h"
#include "ui/Navigator.h"

namespace tessellon::headless {

void prepare(HeadlessSetup setup) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::FileUtils::setWritableDir(setup.writableDir);
    eng::FileUtils::setResourceDirs({setup.resourceDir});
    // Must follow setWritableDir, since the settings are read from that folder.
    eng::Settings::shared().reload();
    eng::AudioEngine::shared().setBackend(setup.audio ? std::move(setup.audio)
                                                      : eng::makeSilentAudioBackend());
    eng::Random::seed(setup.seed);
}

void launch(eng::Renderer* renderer, const std::function<void()>& onFreshSession) {
    resetGameSession();
    if (onFreshSession) onFreshSession();
    eng::Director& director = eng::Director::shared();
    director.reset(eng::Director::Pictures::Keep);
    // Set before the launch, which opens a window of its own when the director has no view.
    director.setView(eng::HeadlessView::create("Tessellon", {480, 800}, renderer));
    startupHook(nullptr);
    currentApplication()->applicationDidFinishLaunching();
    director.step(1.0 / 60.0);
}

void writeSavedGame(GameMode mode, const SavedGame& game) {
    eng::DictionaryFile::write(eng::FileUtils::writableDir() / playMode(mode).saveFile,
                               encodeSavedGame(game));
    eng::Settings::shared().setInteger(playMode(mode).savedFlagKey, 1);
    eng::Settings::shared().flush();
}

void startMode(GameMode mode) {
    GameSession::current().choose(mode);
    Navigator::shared().startNewGame(mode);
    // 36 frames of 1/60 s make 0.6 s, which outlasts the 0.5 s fade.
    for (int frame = 0; frame < 36; ++frame) eng::Director::shared().step(1.0 / 60.0);
}

void end() {
    destroyApplication();
    resetGameSession();
    eng::Director::shared().reset(eng::Director::Pictures::Keep);
}

}  // namespace tessellon::headless
