#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/math/Vec2.h"
#include "support/TempDir.h"

namespace eng {
class SdlRenderer;
}

namespace tessellon_test {

/// Boots the whole game headless: a fresh writable directory, the built resources, a seeded
/// generator, recorded sounds and bridge messages, and a clock stepped in frames of 1/60 s.
/// Touches and keys are injected in design units (480 × 800, y up).
class GameFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    /// Boots the app (start-up hook, launch) and steps one frame. SetUp calls it unless
    /// bootOnSetUp() is false.
    void launch();
    virtual bool bootOnSetUp() const { return true; }
    /// Ends the app as a process would and starts it again on the same writable directory.
    void restart();

    void step(int frames = 1);
    /// Steps whole frames until at least `seconds` have passed.
    void advance(double seconds);

    void touchDown(eng::Vec2 p, int id = 0);
    void touchMove(eng::Vec2 p, int id = 0);
    void touchUp(eng::Vec2 p, int id = 0);
    void touchCancel(eng::Vec2 p, int id = 0);
    /// Down and up at one point, one frame apart.
    void tap(eng::Vec2 p, int id = 0);
    /// Down at `from`, moves in `steps` frames to `to`, up there.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 8, int id = 0);
    void keyBack();
    /// A key that is not the back key (a letter, F11, ...).
    void keyOther();

    eng::Scene* runningScene() const;
    /// The running scene's layer (its first child that is a layer).
    eng::Node* runningLayer() const;
    template <class T>
    T* layerAs() const {
        return dynamic_cast<T*>(runningLayer());
    }

    /// Names of the effects played since the last clearSounds().
    std::vector<std::string> sounds() const;
    void clearSounds();
    /// Outgoing bridge messages since the last clearMessages().
    const std::vector<nlohmann::json>& messages() const { return messages_; }
    std::vector<std::string> messageNames() const;
    void clearMessages() { messages_.clear(); }

    int setting(const std::string& key) const;
    void setSetting(const std::string& key, int value);
    const std::filesystem::path& dataDir() const { return dir_.path(); }

    /// Draws the current frame with a software renderer and writes it as PNG.
    bool screenshot(const std::filesystem::path& png);
    /// The screenshot `name`.png in TESSELLON_SCREENSHOT_DIR when it is set (for looking at the
    /// screens and for the README), else in the writable folder; checks that it is a picture of
    /// the whole screen.
    void shoot(const std::string& name);

    eng::RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine

  private:
    eng_test::TempDir dir_;
    std::vector<nlohmann::json> messages_;
};

}  // namespace tessellon_test
