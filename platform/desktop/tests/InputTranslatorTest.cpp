/*
 * Feeds hand-built SDL events to an InputTranslator and checks what comes out of the engine's
 * event dispatcher. Each test sends events through the fixture, the translator turns them into
 * touches or keys, and the listeners append them to one shared list whose order, ids and positions
 * are then compared. The view is headless with a 384 by 640 frame, and expected positions are in a
 * design space of 480 by 800 whose y axis points up. Events that must be dropped show up as
 * missing entries, so sizes are asserted before entries are indexed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "platform/desktop/InputTranslator.h"

namespace tessellon::desktop {
namespace {

struct Seen {
    std::string what;
    int id;
    eng::Vec2 at;
};

// A dispatcher with one listener that claims every touch and writes down what reaches it.
class InputTranslatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto touches = eng::TouchListener::create();
        // record returns nothing, so the comma operator supplies the true that claims the touch;
        // an unclaimed touch would not bring its later moves and end to this listener.
        touches->onTouchBegan = [this](eng::Touch& t) { return record("began", t), true; };
        touches->onTouchMoved = [this](eng::Touch& t) { record("moved", t); };
        touches->onTouchEnded = [this](eng::Touch& t) { record("ended", t); };
        touches->onTouchCancelled = [this](eng::Touch& t) { record("cancelled", t); };
        dispatcher.addTouchListener(touches, 0);
        auto keys = eng::KeyboardListener::create();
        keys->onKeyReleased = [this](eng::KeyCode k) {
            // Keys have neither id nor position; -1 keeps them apart from touch ids, which start
            // at 0 for the mouse.
            seen.push_back({k == eng::KeyCode::Back ? "back" : "other", -1, {}});
        };
        dispatcher.addKeyboardListener(keys, 0);
    }
    void record(const char* what, const eng::Touch& t) { seen.push_back({what, t.getId(), t.getLocation()}); }

    bool send(const SDL_Event& e) { return translator.handle(e, *view, windowPoints); }
    // The defaults describe a real left click. Passing SDL_TOUCH_MOUSEID as which makes it a mouse
    // event that SDL derived from a finger.
    static SDL_Event button(Uint32 type, int x, int y, Uint8 which_button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = which_button;
        e.button.which = which;
        return e;
    }
    // state is the mask of buttons held during the move, so 0 is hovering and SDL_BUTTON_LMASK is
    // a drag.
    static SDL_Event motion(int x, int y, Uint32 state, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        e.motion.which = which;
        return e;
    }
    // Unlike mouse events, finger positions are fractions of the window from 0 to 1, with y still
    // growing downwards.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event keyUp(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        return e;
    }

    // Declared before the translator, which is constructed from it: members are initialised in
    // this order and destroyed in reverse.
    eng::EventDispatcher dispatcher;
    InputTranslator translator{dispatcher};
    eng::RefPtr<eng::HeadlessView> view = eng::HeadlessView::create("t", {384, 640});
    eng::Size windowPoints{384, 640};
    std::vector<Seen> seen;
};

TEST_F(InputTranslatorTest, WindowPointsMapToDesignUnitsWithYUp) {
    struct Case {
        eng::Size frame, window;
        eng::Vec2 point, design;
    };
    // Each axis is scaled by design size over window size, then y is flipped. In the fifth case x
    // is 96 / 384 * 480 = 120 and y is 800 - 480 / 640 * 800 = 200. The doubled frame leaves that
    // result unchanged because the point is given in window points, not pixels.
    const std::vector<Case> cases = {
        {{384, 640}, {384, 640}, {0, 0}, {0, 800}},
        {{384, 640}, {384, 640}, {384, 640}, {480, 0}},
        {{384, 640}, {384, 640}, {192, 320}, {240, 400}},
        // High DPI: twice the pixels for the same points.
        {{768, 1280}, {384, 640}, {192, 320}, {240, 400}},
        {{768, 1280}, {384, 640}, {96, 480}, {120, 200}},
        // A window stretched wide: exact fit scales x and y separately.
        {{960, 640}, {960, 640}, {480, 160}, {240, 600}},
    };
    for (const Case& c : cases) {
        view->setFrameSize(c.frame);
        const eng::Vec2 got = windowPointToDesign(*view, c.window, c.point);
        EXPECT_FLOAT_EQ(got.x, c.design.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(got.y, c.design.y) << c.point.x << "," << c.point.y;
    }
}

TEST_F(InputTranslatorTest, LeftMouseDragIsTouchZero) {
    send(motion(10, 10, 0));  // hovering is not a touch
    send(button(SDL_MOUSEBUTTONDOWN, 192, 320));
    send(motion(96, 160, SDL_BUTTON_LMASK));
    send(button(SDL_MOUSEBUTTONUP, 96, 160));
    send(motion(20, 20, 0));
    // Five events go in and three come out: both hovering moves, before and after the drag, leave
    // no entry.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, "began");
    EXPECT_EQ(seen[1].what, "moved");
    EXPECT_EQ(seen[2].what, "ended");
    for (const Seen& s : seen) EXPECT_EQ(s.id, 0);
    EXPECT_EQ(seen[0].at, eng::Vec2(240, 400));
    EXPECT_EQ(seen[1].at, eng::Vec2(120, 600));
}

TEST_F(InputTranslatorTest, OtherButtonsAndTouchSynthesisedMouseAreIgnored) {
    send(button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    send(button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // The same finger also arrives as finger events, so accepting its mouse copy would report one
    // contact twice.
    send(motion(20, 20, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID));
    send(button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    send(button(SDL_MOUSEBUTTONUP, 10, 10));  // an up without a down
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(translator.anyTouchDown());
}

// Id 0 stays with the mouse, so fingers count from 1: SDL's 900 becomes 1 and 901 becomes 2. Once
// 900 lifts, 902 takes the lowest free id, 1. Fractions map like window points, so (0.25, 0.75)
// lands on (120, 200) and the top right corner (1, 0) on (480, 800).
TEST_F(InputTranslatorTest, FingersGetTheirOwnIdsAndNormalisedPositions) {
    send(finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 901, 0.25f, 0.75f));
    send(finger(SDL_FINGERMOTION, 900, 1.0f, 0.0f));
    send(finger(SDL_FINGERUP, 900, 1.0f, 0.0f));
    send(finger(SDL_FINGERDOWN, 902, 0.0f, 1.0f));    // reuses the freed id
    send(finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f));  // never went down
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_EQ(seen[0].at, eng::Vec2(240, 400));
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].at, eng::Vec2(120, 200));
    EXPECT_EQ(seen[2].what, "moved");
    EXPECT_EQ(seen[2].at, eng::Vec2(480, 800));
    EXPECT_EQ(seen[3].what, "ended");
    EXPECT_EQ(seen[3].id, 1);
    EXPECT_EQ(seen[4].what, "began");
    EXPECT_EQ(seen[4].id, 1);
}

TEST_F(InputTranslatorTest, CancelAllEndsEveryTouchThatIsDown) {
    send(button(SDL_MOUSEBUTTONDOWN, 192, 320));
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    send(finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f));
    // Drops the began and moved entries, leaving only what cancelAll produces.
    seen.clear();
    translator.cancelAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "cancelled");
    EXPECT_EQ(seen[0].id, 0);
    EXPECT_EQ(seen[1].what, "cancelled");
    // A cancelled touch reports its last known position, here the moved (0.25, 0.75) and not the
    // centre where the finger went down.
    EXPECT_EQ(seen[1].at, eng::Vec2(120, 200));
    EXPECT_FALSE(translator.anyTouchDown());
    send(button(SDL_MOUSEBUTTONUP, 192, 320));  // the late up is not delivered again
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputTranslatorTest, BackKeysAndOtherKeys) {
    send(keyUp(SDLK_ESCAPE));
    send(keyUp(SDLK_BACKSPACE));
    send(keyUp(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK));
    send(keyUp(SDLK_a));
    SDL_Event down = keyUp(SDLK_ESCAPE);
    down.type = SDL_KEYDOWN;
    // The key listener records releases only, so the return value, not the list, shows that a
    // press is declined.
    EXPECT_FALSE(send(down));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].what, "back");
    EXPECT_EQ(seen[1].what, "back");
    EXPECT_EQ(seen[2].what, "back");
    EXPECT_EQ(seen[3].what, "other");
}

}  // namespace
}  // namespace tessellon::desktop
