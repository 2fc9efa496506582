/*
 * Checks how an effect's name and volume decide the pulse length, then that HapticAudioBackend
 * passes sounds and suspend or resume calls to the back end it wraps while sending pulses to a
 * callback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "platform/web/EffectHaptics.h"

namespace {

using tessellon::web::HapticAudioBackend;
using tessellon::web::hapticPulseMilliseconds;

eng::EffectRequest effect(const std::string& name, float volume = 1.0f) {
    eng::EffectRequest request;
    request.name = name;
    request.resolvedPath = "/resources/" + name;
    request.volume = volume;
    return request;
}

TEST(HapticPulse, APlacementTapsAndAClearOrABombBuzzesLongerWhileTheSoundIsOn) {
    // Kinds instead of milliseconds: the table stays valid if the durations are tuned.
    enum class Buzz { None, Tap, Long };
    struct Case {
        const char* effect;
        float volume;
        Buzz expected;
    };
    const std::vector<Case> cases = {
        {"block_show.wav", 1.0f, Buzz::Tap},    {"eat_one_line.wav", 1.0f, Buzz::Long},
        {"eat_lines.wav", 1.0f, Buzz::Long},    {"explode.wav", 1.0f, Buzz::Long},
        {"click_brick.wav", 1.0f, Buzz::None},  {"block_return.wav", 1.0f, Buzz::None},
        {"click_button.wav", 1.0f, Buzz::None}, {"gameover.wav", 1.0f, Buzz::None},
        {"block_show.wav", 0.0f, Buzz::None},   {"eat_lines.wav", 0.0f, Buzz::None},  // the sound off
        {"explode.wav", 0.0f, Buzz::None},
    };
    // Both reference lengths come from the function under test, so only their order is fixed:
    // zero, then tap, then buzz.
    const int tap = hapticPulseMilliseconds(effect("block_show.wav"));
    const int buzz = hapticPulseMilliseconds(effect("eat_lines.wav"));
    EXPECT_GT(tap, 0);
    EXPECT_GT(buzz, tap);
    for (const Case& c : cases) {
        // For example, explode.wav at volume 1 must equal the eat_lines.wav length, and at volume
        // 0 it must give 0.
        const int expected = c.expected == Buzz::None ? 0 : c.expected == Buzz::Tap ? tap : buzz;
        EXPECT_EQ(hapticPulseMilliseconds(effect(c.effect, c.volume)), expected)
            << c.effect << " at volume " << c.volume;
    }
}

// At namespace scope so that the plain function recordPulse can reach it; the test clears it first
// because it outlives a run.
std::vector<int> pulses;
void recordPulse(int milliseconds) {
    pulses.push_back(milliseconds);
}

TEST(HapticAudioBackend, PlaysEveryEffectAndBuzzesForTheGamesMoments) {
    pulses.clear();
    auto recorder = std::make_unique<eng::RecordingAudioBackend>();
    // Taken before the move empties recorder; valid while haptics keeps the back end.
    eng::RecordingAudioBackend* sound = recorder.get();
    HapticAudioBackend haptics(std::move(recorder), &recordPulse);

    EXPECT_TRUE(haptics.playEffect(effect("click_brick.wav")));
    EXPECT_TRUE(haptics.playEffect(effect("block_show.wav")));
    EXPECT_TRUE(haptics.playEffect(effect("eat_one_line.wav", 0.0f)));  // the sound switched off
    haptics.suspend();
    haptics.resume();

    // An ASSERT, since the next line reads index 2.
    ASSERT_EQ(sound->played().size(), 3u);
    EXPECT_EQ(sound->played()[2].name, "eat_one_line.wav");
    EXPECT_EQ(sound->suspends(), 1);
    EXPECT_EQ(sound->resumes(), 1);
    EXPECT_EQ(haptics.kind(), "recording");
    // Three effects leave one pulse: click_brick.wav has none and eat_one_line.wav is silent,
    // though it was still passed on.
    EXPECT_EQ(pulses, std::vector<int>{hapticPulseMilliseconds(effect("block_show.wav"))});
}

}  // namespace
