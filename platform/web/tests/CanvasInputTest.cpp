/*
 * Checks the browser's input and sound adapters without a browser, using headless views and a
 * recording audio backend. Raw press, move and release calls go through CanvasInput to a listener
 * that writes each touch down as a string, so one vector comparison covers both order and ids. The
 * audio tests give DeferredAudioBackend a factory that leaves a raw pointer in a global, through
 * which they inspect the device once openDevice() has made it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/EventDispatcher.h"
#include "platform/web/CanvasInput.h"
#include "platform/web/DeferredAudioBackend.h"

namespace {

using tessellon::web::CanvasInput;
using tessellon::web::CanvasPoint;
using tessellon::web::canvasPointToDesign;
using Phase = CanvasInput::Phase;

TEST(CanvasPointToDesign, MapsTheCanvasOntoTheDesignAreaWithYUp) {
    struct Case {
        CanvasPoint point;
        eng::Vec2 design;
    };
    // Only the ratio of point to canvas size counts, and y is flipped: {90, 400} on 360 by 600
    // gives x = 90 / 360 * 480 = 120 and y = 800 - 400 / 600 * 800 = 266.67. The zero width must
    // give the origin, not a division by zero.
    const std::vector<Case> cases = {
        {{0, 0, 384, 640}, {0, 800}},        // top left
        {{384, 640, 384, 640}, {480, 0}},    // bottom right
        {{192, 320, 384, 640}, {240, 400}},  // centre
        {{90, 400, 360, 600}, {120, 266.6667f}},
        {{10, 10, 0, 640}, {0, 0}},  // a canvas with no size yet
    };
    // The view's frame is the canvas's backing store, of any size: here twice the display's.
    const auto view = eng::HeadlessView::create("canvas", {960, 1600});
    for (const Case& c : cases) {
        const eng::Vec2 got = canvasPointToDesign(c.point, *view);
        EXPECT_NEAR(got.x, c.design.x, 1e-3) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(got.y, c.design.y, 1e-3) << c.point.x << "," << c.point.y;
    }
}

struct Recorded {
    std::vector<std::string> events;
};

// The callbacks keep a reference to `out`, so it must outlive the last event sent to the listener.
eng::RefPtr<eng::TouchListener> recorder(Recorded& out) {
    auto listener = eng::TouchListener::create();
    auto note = [&out](const char* what) {
        return [&out, what](eng::Touch& t) {
            out.events.push_back(std::string(what) + std::to_string(t.getId()));
        };
    };
    listener->onTouchBegan = [&out](eng::Touch& t) {
        out.events.push_back("began" + std::to_string(t.getId()));
        return true;
    };
    listener->onTouchMoved = note("moved");
    listener->onTouchEnded = note("ended");
    listener->onTouchCancelled = note("cancelled");
    return listener;
}

TEST(CanvasInput, MouseIsTouchZeroAndFingersCountFromOneWhateverTheBrowsersIds) {
    eng::EventDispatcher dispatcher;
    Recorded seen;
    dispatcher.addTouchListener(recorder(seen), 1);
    CanvasInput input(dispatcher);
    const auto view = eng::HeadlessView::create("canvas", {480, 800});
    const auto handle = [&](Phase phase, int id, const CanvasPoint& point) {
        input.handle(phase, id, point, *view);
    };
    const CanvasPoint at{100, 100, 384, 640}, moved{120, 100, 384, 640};

    handle(Phase::Began, CanvasInput::kMouse, at);
    handle(Phase::Moved, CanvasInput::kMouse, at);  // no movement: nothing
    handle(Phase::Moved, CanvasInput::kMouse, moved);
    handle(Phase::Ended, CanvasInput::kMouse, moved);
    // Browser id 37 becomes touch 1 and 5 becomes touch 2; releasing 37 frees 1, which 9 then
    // takes. At cancelAll() finger 5 is therefore touch 2 and finger 9 touch 1, reported in that
    // order.
    handle(Phase::Began, 37, at);
    handle(Phase::Began, 37, at);  // pressed twice: counted once
    handle(Phase::Began, 5, at);
    handle(Phase::Ended, 37, at);
    handle(Phase::Began, 9, at);      // takes the id that is free again
    handle(Phase::Moved, 99, moved);  // never began: nothing
    input.cancelAll();
    handle(Phase::Ended, 5, at);  // cancelled already: nothing
    EXPECT_EQ(seen.events, (std::vector<std::string>{"began0", "moved0", "ended0", "began1", "began2",
                                                     "ended1", "began1", "cancelled2", "cancelled1"}));
    EXPECT_FALSE(input.anyTouchDown());
}

// Does not own the backend, so it is valid only while the test that made it runs; each audio test
// sets it to null first.
eng::RecordingAudioBackend* device = nullptr;
std::unique_ptr<eng::AudioBackend> makeRecordingDevice() {
    auto made = std::make_unique<eng::RecordingAudioBackend>();
    device = made.get();
    return made;
}

TEST(DeferredAudioBackend, EffectsBeforeTheFirstGestureAreSilentAndThePreloadsReachTheDevice) {
    device = nullptr;
    tessellon::web::DeferredAudioBackend audio(&makeRecordingDevice);
    audio.preloadEffect("click_button.wav", "/resources/click_button.wav");
    eng::EffectRequest click;
    click.name = "click_button.wav";
    click.resolvedPath = "/resources/click_button.wav";
    EXPECT_FALSE(audio.playEffect(click));
    EXPECT_EQ(device, nullptr);

    audio.openDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->preloaded(), std::vector<std::string>{"click_button.wav"});
    EXPECT_TRUE(audio.playEffect(click));
    audio.openDevice();  // once only
    // A second run of the factory would point `device` at a new backend with nothing played. A
    // count of 1 thus shows that the device was kept, and also that the refused first click was
    // not queued and played later.
    ASSERT_EQ(device->played().size(), 1u);
    EXPECT_EQ(device->played()[0].name, "click_button.wav");
}

std::vector<bool> contextSwitches;
void recordContextSwitch(bool rest) {
    contextSwitches.push_back(rest);
}

TEST(DeferredAudioBackend, ADeviceOpenedWhileTheSoundRestsRestsUntilTheNextEffect) {
    device = nullptr;
    contextSwitches.clear();
    tessellon::web::DeferredAudioBackend audio(&makeRecordingDevice, &recordContextSwitch);
    audio.suspend();  // quiet for a while before anyone touched the page
    EXPECT_TRUE(contextSwitches.empty()) << "no context exists yet";
    audio.openDevice();
    ASSERT_NE(device, nullptr);
    // The suspend() made before the device existed is passed on when it opens, and the context
    // hook hears of it only then.
    EXPECT_EQ(device->suspends(), 1);
    EXPECT_EQ(contextSwitches, std::vector<bool>{true});
    audio.resume();
    EXPECT_EQ(device->resumes(), 1);
    EXPECT_EQ(contextSwitches, (std::vector<bool>{true, false}));
}

}  // namespace
