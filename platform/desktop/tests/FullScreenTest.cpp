// F11 through the real frame loop and window, on SDL's window-less video driver: the window
// fills its display and comes back, the design area follows it, and the game never sees the key.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "platform/desktop/DesktopWindowView.h"
#include "platform/desktop/FrameLoop.h"

namespace tessellon::desktop {
namespace {

// The launch hook reports success and the two background hooks do nothing, so the frame loop has
// an application to drive that adds no behaviour of its own.
class QuietApplication : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class FullScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window_ = DesktopWindowView::create("Tessellon", 384, 640, RendererKind::Software);
        ASSERT_NE(window_, nullptr);
        eng::Director::shared().reset();
        auto keys = eng::KeyboardListener::create();
        // Press and release are both recorded, so an empty keysSeen_ at the end rules out either
        // half of F11 leaking through.
        keys->onKeyReleased = [this](eng::KeyCode key) { keysSeen_.push_back(key); };
        keys->onKeyPressed = [this](eng::KeyCode key) { keysSeen_.push_back(key); };
        registration_ = eng::ListenerRegistration(&eng::Director::shared().eventDispatcher(), keys);
    }
    void TearDown() override {
        // The registration points into the shared director's dispatcher, so it goes before the
        // director is reset. The window goes before SDL_Quit, which shuts down the video subsystem
        // it lives on.
        registration_.reset();
        eng::Director::shared().reset();
        window_.reset();
        SDL_Quit();
    }

    // F11 pressed and released, then one frame of the loop.
    void pressF11() {
        // Both events are queued before the loop runs. If press and release each switched the
        // mode, one call would end where it began and the first expectation would fail.
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(window_->sdlWindow());
            event.key.keysym.sym = SDLK_F11;
            event.key.keysym.scancode = SDL_SCANCODE_F11;
            // SDL copies the event into its queue, so the local may go out of scope before the
            // loop reads it.
            SDL_PushEvent(&event);
        }
        // Each press gets a new loop, so the mode has to survive between presses outside the loop
        // object.
        FrameLoop loop(eng::Director::shared(), app_, *window_);
        loop.run({1, {}});
    }

    eng::Size displaySize() const {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_->sdlWindow()), &bounds);
        return {static_cast<float>(bounds.w), static_cast<float>(bounds.h)};
    }

    QuietApplication app_;
    eng::RefPtr<DesktopWindowView> window_;
    eng::ListenerRegistration registration_;
    std::vector<eng::KeyCode> keysSeen_;
};

TEST_F(FullScreenTest, F11FillsTheDisplayAndGivesTheWindowBack) {
    pressF11();
    EXPECT_TRUE(window_->isFullScreen());
    EXPECT_EQ(window_->windowSizePoints(), displaySize());
    EXPECT_EQ(window_->getFrameSize(), displaySize()) << "the design area is fitted to the full screen";

    // The same key sequence has to undo the first one, back to the 384 by 640 passed to create.
    pressF11();
    EXPECT_FALSE(window_->isFullScreen());
    EXPECT_EQ(window_->windowSizePoints(), (eng::Size{384, 640}));
    EXPECT_TRUE(keysSeen_.empty()) << "F11 belongs to the window, not to the game";
}

}  // namespace
}  // namespace tessellon::desktop
