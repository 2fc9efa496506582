/*
 * Exercises an audio back end that opens its real device on another thread, with recording devices
 * standing in for the hardware. Each test passes in a factory, makes calls before, during or after
 * the opening, and then looks at what reached the recorder. Volume and preloads given early must
 * be kept and handed over, and plays must not be lost. Recorders belong to the back end, so the
 * tests hold raw pointers that are valid only while that device is open.
 */
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/StartupTimeline.h"
#include "platform/desktop/ThreadOpenedAudioBackend.h"

namespace {

using tessellon::desktop::StartupTimeline;
using tessellon::desktop::ThreadOpenedAudioBackend;

// A device whose opening takes as long as the test wants, with its recorder kept in sight.
struct SlowDevice {
    std::promise<void> release;
    // A shared future can be waited on again, so the factory would still work if it were called
    // more than once; after the release it no longer blocks.
    std::shared_future<void> released = release.get_future().share();
    // Set inside the factory, on the opening thread, so the test reads it only after playEffect
    // has returned.
    eng::RecordingAudioBackend* recorder = nullptr;  // owned by the back end under test

    ThreadOpenedAudioBackend::Factory factory() {
        return [this]() -> std::unique_ptr<eng::AudioBackend> {
            released.wait();
            auto device = std::make_unique<eng::RecordingAudioBackend>();
            recorder = device.get();
            return device;
        };
    }
};

TEST(ThreadOpenedAudioBackend, EffectsPreloadedWhileTheDeviceOpensReachItInOrderAndPlaysWaitForIt) {
    SlowDevice device;
    std::vector<std::string> events;
    // The callback may run on the opening thread as well as on the test's, so the list is locked
    // for writing and for the final comparison.
    std::mutex eventsMutex;
    ThreadOpenedAudioBackend backend(device.factory(), [&](const char* e) {
        std::lock_guard lock(eventsMutex);
        events.emplace_back(e);
    });
    backend.setMusicVolume(0.25f);
    for (const char* name : {"click_button.wav", "click_brick.wav", "explode.wav"})
        backend.preloadEffect(name, std::string("/res/") + name);  // returns at once
    // The factory has been blocked until here. Had a preload or the volume call waited for the
    // device, the test would hang before reaching this line.
    device.release.set_value();

    EXPECT_TRUE(backend.playEffect({"explode.wav", "/res/explode.wav"}));
    ASSERT_NE(device.recorder, nullptr);
    EXPECT_EQ(device.recorder->preloaded(),
              (std::vector<std::string>{"click_button.wav", "click_brick.wav", "explode.wav"}));
    EXPECT_EQ(device.recorder->musicVolume(), 0.25f) << "the volume set before it was open";
    ASSERT_EQ(device.recorder->played().size(), 1u);
    EXPECT_EQ(device.recorder->played()[0].name, "explode.wav");
    backend.preloadEffect("gameover.wav", "/res/gameover.wav");  // straight to the open device
    EXPECT_EQ(device.recorder->preloaded().back(), "gameover.wav");
    EXPECT_EQ(backend.kind(), "recording");
    std::lock_guard lock(eventsMutex);
    // Four preloads were made, yet "first preload" appears once.
    EXPECT_EQ(events, (std::vector<std::string>{"first preload", "sound device open"}));
}

TEST(ThreadOpenedAudioBackend, NoDeviceAtAllIsSilence) {
    // The factory yields no device and there is no event callback either; the back end has to cope
    // with both being null.
    ThreadOpenedAudioBackend backend([] { return std::unique_ptr<eng::AudioBackend>(); }, nullptr);
    backend.preloadEffect("click_button.wav", "/res/click_button.wav");
    EXPECT_EQ(backend.kind(), "silent");
}

// Follows one back end through open, rest and reopen, counting devices as they are made and
// destroyed.
TEST(ThreadOpenedAudioBackend, RestingClosesTheDeviceAndTheNextEffectReopensItWithThePreloads) {
    std::vector<eng::RecordingAudioBackend*> opened;  // owned by the back end under test, one at a time
    int closed = 0;
    struct CountedDevice : eng::RecordingAudioBackend {
        int* closed;
        explicit CountedDevice(int* c) : closed(c) {}
        // Runs when the back end destroys the device, which makes closing visible from outside.
        ~CountedDevice() override { ++*closed; }
    };
    std::vector<std::string> events;
    ThreadOpenedAudioBackend backend(
        [&]() -> std::unique_ptr<eng::AudioBackend> {
            auto device = std::make_unique<CountedDevice>(&closed);
            opened.push_back(device.get());
            return device;
        },
        [&](const char* event) { events.emplace_back(event); });
    backend.preloadEffect("click_button.wav", "/res/click_button.wav");
    backend.setMusicVolume(0.5f);
    // Asking for the kind brings the first device into being, so there is something for suspend to
    // close.
    EXPECT_EQ(backend.kind(), "recording");

    backend.suspend();
    EXPECT_EQ(closed, 1) << "resting closes the device";
    EXPECT_EQ(backend.kind(), "recording");
    // Neither effect was preloaded and the device is closed, so both plays have to be held and
    // delivered in this order after reopening.
    EXPECT_TRUE(backend.playEffect({"explode.wav", "/res/explode.wav"})) << "heard once it is open again";
    EXPECT_TRUE(backend.playEffect({"gameover.wav", "/res/gameover.wav"}));
    while (backend.isPlaying()) std::this_thread::yield();  // sounding until it is open again
    // Two in all: the second play joined the reopening begun by the first. opened[0] now points to
    // a destroyed device and must not be used.
    ASSERT_EQ(opened.size(), 2u);
    eng::RecordingAudioBackend& again = *opened[1];
    // Only real preloads are replayed into the new device; explode.wav and gameover.wav were
    // played but do not join the list.
    EXPECT_EQ(again.preloaded(), std::vector<std::string>{"click_button.wav"});
    EXPECT_EQ(again.musicVolume(), 0.5f);
    ASSERT_EQ(again.played().size(), 2u);
    EXPECT_EQ(again.played()[0].name, "explode.wav");
    EXPECT_EQ(again.played()[1].name, "gameover.wav");
    EXPECT_EQ(events, (std::vector<std::string>{"first preload", "sound device open"})) << "announced once";
}

TEST(StartupTimeline, MarksAreListedInTheOrderMadeAndGrow) {
    StartupTimeline timeline;
    timeline.mark("main");
    timeline.mark("window shown");
    // Both marks must exist before they are dereferenced below.
    ASSERT_TRUE(timeline.at("main") && timeline.at("window shown"));
    // Two marks can fall at the same reading, so equality is allowed.
    EXPECT_LE(*timeline.at("main"), *timeline.at("window shown"));
    EXPECT_FALSE(timeline.at("first menu frame"));
    // regex_match has to cover the whole line, so an extra mark or trailing text would fail too.
    EXPECT_TRUE(
        std::regex_match(timeline.line(), std::regex("startup: main [0-9]+ ms, window shown [0-9]+ ms")))
        << timeline.line();
}

}  // namespace
