/*
 * Tests the engine's sound layer, first through a backend that only records what it is asked to
 * do, then through the SDL_mixer backend on SDL's dummy device. The fixture writes small silent
 * WAV files, makes their folder the resource folder and installs the recorder in the shared
 * AudioEngine; tests then call the engine and read back what reached the recorder. The SDL tests
 * choose the audio driver through an environment variable, which has to be set before the backend
 * is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::AudioEngine;
using eng::FileUtils;
using eng::PlayedEffect;
using eng::RecordingAudioBackend;
using eng_test::TempDir;

// WAV stores numbers with the lowest byte first, whatever the machine's own order. The rate 22050
// is 0x5622, so it is written as 22 56 00 00.
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM WAV file of `samples` silent samples.
void writeWav(const fs::path& p, std::uint32_t samples) {
    std::ofstream out(p, std::ios::binary);
    const std::uint32_t rate = 22050, dataBytes = samples * 2;
    out << "RIFF";
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header, then the samples. 100 samples are 200 bytes, which gives 236.
    putLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 1, 2);  // mono
    putLittleEndian(out, rate, 4);
    // Bytes per second, then bytes per sample (2) and bits per sample (16). The three must agree
    // with each other and with the rate.
    putLittleEndian(out, rate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    out << "data";
    putLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.put('\0');
}

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(resources.path() / "sounds");
        writeWav(resources.path() / "click_button.wav", 100);
        writeWav(resources.path() / "sounds/pop.wav", 100);
        FileUtils::setResourceDirs({resources.path()});
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, as the engine owns the backend from then on. The pointer may be
        // used only until another backend is set.
        recorder = backend.get();
        audio().setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine is shared by all tests in the process, so the backend, both volumes and the
        // resource folders are put back for the next one.
        audio().setBackend(nullptr);
        audio().setEffectsVolume(1.0f);
        audio().setBackgroundMusicVolume(1.0f);
        FileUtils::setResourceDirs({});
    }
    static AudioEngine& audio() { return AudioEngine::shared(); }

    TempDir resources;
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioEngineTest, RecordsTheLogicalNameAndParameters) {
    const unsigned first = audio().playEffect("click_button.wav");
    const unsigned second = audio().playEffect("sounds/pop.wav", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // The first call leaves out its optional values; the record shows them as false, 1, 0 and 1.
    const std::vector<PlayedEffect> expected{{"click_button.wav", false, 1.0f, 0.0f, 1.0f, 1.0f},
                                             {"sounds/pop.wav", true, 1.5f, -0.5f, 0.25f, 1.0f}};
    EXPECT_EQ(recorder->played(), expected);
    recorder->clear();
    EXPECT_TRUE(recorder->played().empty());
}

TEST_F(AudioEngineTest, MissingFilesStillReachTheBackendByName) {
    EXPECT_NE(audio().playEffect("missing.wav"), 0u);
    EXPECT_NE(audio().playEffect("../click_button.wav"), 0u);
    ASSERT_EQ(recorder->played().size(), 2u);
    EXPECT_EQ(recorder->played()[0].name, "missing.wav");
    EXPECT_EQ(audio().playEffect(""), 0u) << "an empty name plays nothing";
    EXPECT_EQ(recorder->played().size(), 2u);
}

TEST_F(AudioEngineTest, PreloadsOnlyFilesThatExist) {
    audio().preloadEffect("click_button.wav");
    audio().preloadEffect("missing.wav");
    audio().preloadEffect("sounds/pop.wav");
    // Unlike playing, which passes on an unknown name, preloading drops it before it reaches the
    // backend.
    EXPECT_EQ(recorder->preloaded(), (std::vector<std::string>{"click_button.wav", "sounds/pop.wav"}));
}

TEST_F(AudioEngineTest, VolumesAreClampedAndPassedOn) {
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    struct Case {
        float set;
        float expected;
    };
    // NaN cannot be put in order with 0 and 1, so it needs a result of its own: full volume.
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio().setEffectsVolume(c.set);
        audio().setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(recorder->musicVolume(), c.expected) << c.set;
        // The effects volume travels with each effect, so it shows only in one played after the
        // change; the music volume reaches the backend at once.
        audio().playEffect("click_button.wav");
        EXPECT_FLOAT_EQ(recorder->played().back().volume, c.expected) << c.set;
    }
}

TEST_F(AudioEngineTest, NewBackendGetsTheCurrentMusicVolume) {
    audio().setBackgroundMusicVolume(0.3f);
    auto next = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* nextRecorder = next.get();
    audio().setBackend(std::move(next));
    EXPECT_EQ(audio().backend(), nextRecorder);
    EXPECT_FLOAT_EQ(nextRecorder->musicVolume(), 0.3f);
}

TEST_F(AudioEngineTest, NullBackendMeansSilent) {
    audio().setBackend(nullptr);
    // A null argument is replaced by a silent backend, so backend() still returns an object and
    // the calls below need no check.
    ASSERT_NE(audio().backend(), nullptr);
    EXPECT_EQ(audio().backend()->kind(), "silent");
    audio().preloadEffect("click_button.wav");
    audio().playEffect("click_button.wav");
}

// Sets SDL_AUDIODRIVER for one scope.
class ScopedAudioDriver {
  public:
    explicit ScopedAudioDriver(const char* driver) {
        // Copied into a string because setenv may invalidate the pointer that getenv returned. If
        // the variable was not set, old_ stays empty and the destructor removes the variable
        // again.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (old_)
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::optional<std::string> old_;
};

TEST(SdlMixerAudioBackend, PlaysKnownFilesOnTheDummyDevice) {
    // Declared first and so destroyed last: the driver setting and the temporary files remain in
    // place until the backend is gone.
    ScopedAudioDriver dummy("dummy");
    TempDir dir;
    writeWav(dir.path() / "click.wav", 2000);
    auto backend = eng::makeSdlMixerAudioBackend();
    ASSERT_EQ(backend->kind(), "sdl_mixer");
    const std::string click = (dir.path() / "click.wav").string();
    backend->preload(click);
    EXPECT_TRUE(backend->playEffect({"click.wav", click, false, 1.0f, 0.7f, 0.5f, 0.8f}));
    EXPECT_TRUE(backend->playEffect({"click.wav", click, false, 1.0f, -2.0f, 3.0f, 1.0f}))
        << "out-of-range pan and gain are clamped";
    EXPECT_FALSE(backend->playEffect({"none.wav", "none.wav", false, 1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(backend->playEffect({"click.wav", click, false, 1.0f, 0.0f, 1.0f, 1.0f, false}))
        << "a name the engine could not resolve is never played";
    backend->play("none.wav", 1.0f, 0.0f, 1.0f, 1.0f);
    backend->setMusicVolume(0.5f);
    // More effects at once than channels: the extra ones are refused, nothing breaks.
    int started = 0;
    for (int i = 0; i < 20; ++i)
        started += backend->playEffect({"click.wav", click, false, 1, 0, 1, 1}) ? 1 : 0;
    // An upper limit only, as the effects started above may still occupy some channels.
    EXPECT_LE(started, 16);
}

TEST(SdlMixerAudioBackend, FallsBackToSilentWhenNoDeviceOpens) {
    // SDL has no driver of this name, so opening the device fails and the factory must still
    // return a usable backend.
    ScopedAudioDriver missing("no-such-driver");
    auto backend = eng::makeSdlMixerAudioBackend();
    EXPECT_EQ(backend->kind(), "silent");
}

}  // namespace
