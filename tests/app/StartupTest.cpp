// The start of the app: the start-up hook, the launch steps, going to the background and back.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApplication.h"
#include "app/StartupHook.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/settings/Settings.h"
#include "support/GameFixture.h"
#include "support/PlayFixture.h"
#include "ui/MenuScene.h"

namespace tessellon {
namespace {

class StartupTest : public tessellon_test::GameFixture {};

TEST_F(StartupTest, LaunchPreparesTheViewPicturesSoundsAndTheMenu) {
    eng::Director& d = eng::Director::shared();
    EXPECT_EQ(d.getView()->getDesignResolutionSize(), (eng::Size{480, 800}));
    EXPECT_EQ(d.getView()->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    // Two of these names belong to the main sheet and two to the bomber sheet, so the check fails
    // if either sheet was not loaded.
    for (const char* frame : {"Square0.png", "bomb_0.png", "explode_13.png", "button_pause.png"})
        EXPECT_NE(eng::SpriteFrameCache::shared().getSpriteFrameByName(frame), nullptr) << frame;
    // Comparing vectors checks the order and the absence of extra entries as well as the names, so
    // a new or reordered sound has to be changed here too.
    EXPECT_EQ(
        audio_->preloaded(),
        (std::vector<std::string>{"click_button.wav", "click_brick.wav", "eat_one_line.wav", "eat_lines.wav",
                                  "gameover.wav", "block_return.wav", "block_show.wav", "explode.wav"}));
    EXPECT_NE(layerAs<MenuScene>(), nullptr);
    EXPECT_FALSE(d.isInTransition());
}

TEST_F(StartupTest, TheHookWritesOneDebugLineAndKeepsExactlyOneApplication) {
    std::vector<std::string> lines;
    // The sink keeps only debug lines tagged "main", so other logging during the second start does
    // not disturb the count. It refers to a local vector and therefore must be removed before the
    // test returns.
    eng::log::setSink([&](eng::log::Level level, std::string_view tag, std::string_view) {
        if (level == eng::log::Level::Debug && tag == "main") lines.emplace_back(tag);
    });
    GameApplication* first = currentApplication();
    startupHook(nullptr);
    eng::log::setSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(currentApplication(), nullptr);
    // The engine and the game each offer their own way to reach the application, and both must
    // lead to the same object after the hook has run again.
    EXPECT_EQ(eng::Application::getInstance(), currentApplication());
    (void)first;  // destroyed by the second call: only the new object is the application now
}

TEST_F(StartupTest, BackgroundFreezesEverythingAndForegroundResumes) {
    auto node = eng::Node::create();
    runningScene()->addChild(node);
    // The move covers 100 units in 1 s and the timer is due at 0.5 s, so at 0.25 s both are still
    // pending. The 2 s in the background would finish both if that time counted. Another 0.3 s in
    // the foreground brings the total to 0.55 s, past the timer but not the end of the move.
    node->runAction(eng::MoveBy::create(1.0, {100, 0}));
    bool fired = false;
    node->scheduleOnce([&] { fired = true; }, 0.5, "later");
    advance(0.25);
    const float x = node->getPositionX();
    currentApplication()->applicationDidEnterBackground();
    advance(2.0);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    EXPECT_FALSE(fired);
    currentApplication()->applicationWillEnterForeground();
    advance(0.3);
    EXPECT_TRUE(fired);
    EXPECT_GT(node->getPositionX(), x);
    advance(1.0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
}

// The app may be stopped for good in the background: a save still queued is written first.
TEST_F(StartupTest, GoingToTheBackgroundWaitsForTheQueuedWrites) {
    // Atomic, so the hook may set it on whichever thread performs the write while the test reads
    // it here.
    std::atomic<bool> written{false};
    eng::FileUtils::setWriteCompletedHook([&](const std::filesystem::path&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow storage
        written = true;
    });
    eng::Settings::shared().setInteger("COUNT_PLAY_GAME_NEW", 1);
    // Starts the write that the hook above delays. The hook has to be installed before this call,
    // or the write could complete unnoticed.
    eng::Settings::shared().flush();
    currentApplication()->applicationDidEnterBackground();
    // With the 100 ms delay in the hook, this holds only if the background call did not return
    // before the write was done.
    EXPECT_TRUE(written);
    // The hook refers to a local variable, so it is taken out before that variable goes away.
    eng::FileUtils::setWriteCompletedHook(nullptr);
    currentApplication()->applicationWillEnterForeground();
}

}  // namespace
}  // namespace tessellon

namespace tessellon {
namespace {

// Without any resource the game goes on: pictures, sounds and texts are simply absent.
class MissingResourcesTest : public tessellon_test::PlayFixture {
  protected:
    // Holds back the normal launch in SetUp, so that the test can redirect the resource folders
    // first and then call launch() itself.
    bool bootOnSetUp() const override { return false; }
};

TEST_F(MissingResourcesTest, TheGamePlaysWithNothingToShow) {
    eng_test::TempDir empty;
    // Has to come before launch(), which would otherwise look for its pictures and sounds in the
    // usual folders.
    eng::FileUtils::setResourceDirs({empty.path()});
    launch();
    ASSERT_NE(layerAs<MenuScene>(), nullptr);
    for (GameMode mode : {GameMode::Classic, GameMode::Survival}) {
        startMode(mode);
        ASSERT_NE(scene(), nullptr);
        // Drops whatever slot 1 holds along the diagonal from (1, 1) to (6, 6). Whether a piece
        // fits is not checked, because the point is only that playing goes on without resources.
        for (int move = 0; move < 6; ++move) dropPiece(1, 1 + move, 1 + move);
        advance(0.5);
        EXPECT_GE(scene()->getScoreGame(), 0);
        // Makes the scene render once with no pictures loaded. Both modes write to the same file
        // name, so the second image replaces the first.
        ASSERT_TRUE(screenshot(dataDir() / "nothing.png"));
        Navigator::shared().goHome();
        advance(0.6);
    }
}

}  // namespace
}  // namespace tessellon
