#include "app/GameApplication.h"

#include "app/AppNavigator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/render/SpriteFrameCache.h"
#include "scenes/SavedGameFlags.h"
#include "services/DownloadLinkImageGame.h"

namespace tessellon {

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching() {
    AppNavigator::installDefault();
    DownloadLinkImageGame::setOnUpdateRequired([] { Navigator::shared().showUpdateScreen(); });
    eng::Director& director = eng::Director::shared();
    if (!director.getView())
        director.setView(eng::createWindowView("Tessellon", eng::Rect(0, 0, 480, 800), 0.8f));
    director.getView()->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::ExactFit);

    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("MainGame.plist");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("AnimationBomber.plist");

    for (const char* effect : kSoundEffects) eng::AudioEngine::shared().preloadEffect(effect);

    director.setAnimationInterval(1.0 / 60.0);
    recoverSavedGameFlags();  // before the first scene reads or rewrites the settings
    director.runWithScene(Navigator::shared().createFirstScene());
    return true;
}

// Only the frame loop stops: effects, settings and the running scene are left alone (the play
// scenes save after every move). The saves already made are on disk before the app may be
// stopped in the background.
void GameApplication::applicationDidEnterBackground() {
    eng::Director::shared().stopAnimation();
    eng::FileWriteQueue::waitUntilIdle();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::shared().startAnimation();
}

}  // namespace tessellon
