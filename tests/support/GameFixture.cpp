/*
 * Runs the whole game inside a test through the engine's shared objects and puts them back
 * afterwards. SetUp prepares the headless app and launches it unless a subclass opts out; the
 * launch also taps the bridge, which fills messages_. Tests then hand touches and keys to the
 * event dispatcher and step the director by hand. TearDown ends the app before it resets the view,
 * the file layer and the settings that the app was using.
 */
#include "support/GameFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "app/HeadlessRun.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"
#include "engine/render/SdlRenderer.h"
#include "engine/settings/Settings.h"
#include "services/MessageBridge.h"

namespace tessellon_test {

namespace {
constexpr std::uint32_t kSeed = 20261223;
}

void GameFixture::SetUp() {
    tessellon::HeadlessSetup setup;
    setup.writableDir = dir_.path();
    setup.resourceDir = TESSELLON_TEST_RESOURCES;
    setup.seed = kSeed;
    auto rec = std::make_unique<eng::RecordingAudioBackend>();
    // The plain pointer is taken before the move, which leaves rec empty.
    audio_ = rec.get();
    setup.audio = std::move(rec);
    tessellon::headless::prepare(std::move(setup));
    eng::AudioEngine::shared().setEffectsVolume(1.0f);
    eng::AudioEngine::shared().setBackgroundMusicVolume(1.0f);
    if (bootOnSetUp()) launch();
}

void GameFixture::TearDown() {
    tessellon::headless::end();
    eng::Director::shared().setView(nullptr);
    // A test may end with write failures still simulated. They are switched off and the held
    // writes dropped, so that neither reaches the next test.
    eng::FileUtils::setSimulateWriteFailure(false);
    eng::FileWriteQueue::discardHeld();
    eng::SaveStatus::reset();
    eng::FileUtils::setWritableDir({});
    eng::Settings::shared().reload();
}

void GameFixture::launch() {
    tessellon::headless::launch(nullptr, [this] {
        tessellon::MessageBridge::shared().setTap([this](const std::string& json) {
            // Exceptions are off, so text that is not JSON is recorded as a discarded value
            // instead of throwing into the game's code.
            messages_.push_back(nlohmann::json::parse(json, nullptr, false));
        });
    });
}

// Only the app is ended and launched, without a new prepare(). messages_ is not cleared, so
// messages from before the restart stay in the list.
void GameFixture::restart() {
    tessellon::headless::end();
    eng::FileWriteQueue::discardHeld();  // writes held after a failure end with the process
    eng::Settings::shared().reload();    // the new process reads the settings from disk
    eng::AudioEngine::shared().setEffectsVolume(1.0f);
    launch();
}

void GameFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::shared().step(kFrame);
}

void GameFixture::advance(double seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6 frames and gives 31. The small subtraction keeps a
    // quotient just above a whole number, through rounding, from costing an extra frame, so 0.5 s
    // gives 30.
    const int frames = static_cast<int>(seconds / kFrame + 1.0 - 1e-6);
    // Zero seconds still steps one frame.
    step(frames < 1 ? 1 : frames);
}

void GameFixture::touchDown(eng::Vec2 p, int id) {
    eng::Director::shared().eventDispatcher().touchBegan(id, p);
}
void GameFixture::touchMove(eng::Vec2 p, int id) {
    eng::Director::shared().eventDispatcher().touchMoved(id, p);
}
void GameFixture::touchUp(eng::Vec2 p, int id) {
    eng::Director::shared().eventDispatcher().touchEnded(id, p);
}
void GameFixture::touchCancel(eng::Vec2 p, int id) {
    eng::Director::shared().eventDispatcher().touchCancelled(id, p);
}

void GameFixture::tap(eng::Vec2 p, int id) {
    touchDown(p, id);
    step();
    touchUp(p, id);
    step();
}

void GameFixture::drag(eng::Vec2 from, eng::Vec2 to, int steps, int id) {
    touchDown(from, id);
    step();
    // Starting at 1 puts the first move one step away from the start and the last exactly on the
    // target, before the release. With 0 steps the loop, and so the division, is skipped.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t, id);
        step();
    }
    touchUp(to, id);
    step();
}

void GameFixture::keyBack() {
    // Only the release is sent, with no press before it.
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Back);
}

void GameFixture::keyOther() {
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Other);
}

eng::Scene* GameFixture::runningScene() const {
    return eng::Director::shared().getRunningScene();
}

eng::Node* GameFixture::runningLayer() const {
    eng::Scene* s = runningScene();
    if (!s) return nullptr;
    for (const auto& child : s->getChildren())
        if (dynamic_cast<eng::Layer*>(child.get())) return child.get();
    return nullptr;
}

std::vector<std::string> GameFixture::sounds() const {
    std::vector<std::string> names;
    for (const auto& e : audio_->played()) names.push_back(e.name);
    return names;
}

void GameFixture::clearSounds() {
    audio_->clear();
}

std::vector<std::string> GameFixture::messageNames() const {
    std::vector<std::string> names;
    // An object without the key gives an empty name, so the names keep the positions of messages_.
    for (const auto& m : messages_) names.push_back(m.value("calling_method_name", ""));
    return names;
}

int GameFixture::setting(const std::string& key) const {
    return eng::Settings::shared().getInteger(key);
}

void GameFixture::setSetting(const std::string& key, int value) {
    eng::Settings::shared().setInteger(key, value);
    // Flushed so that the value survives the reload in restart().
    eng::Settings::shared().flush();
}

bool GameFixture::screenshot(const std::filesystem::path& png) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (sdl) {
        eng::Director& d = eng::Director::shared();
        {
            eng::SdlRenderer renderer(sdl, true, false);
            auto view = eng::HeadlessView::create("Tessellon", {480, 800}, &renderer);
            // This reference keeps the game's view alive while the screenshot's view takes its
            // place; it is put back before the local renderer goes out of scope.
            eng::RefPtr<eng::View> previous(d.getView());
            d.setView(view);
            d.forceRedraw();
            d.drawFrame();
            d.setView(previous);
        }
        ok = IMG_SavePNG(surface, png.c_str()) == 0;
    }
    SDL_FreeSurface(surface);
    return ok;
}

void GameFixture::shoot(const std::string& name) {
    // Without the variable the picture goes to the temporary folder and disappears with it after
    // the test.
    const char* dir = std::getenv("TESSELLON_SCREENSHOT_DIR");
    const std::filesystem::path out = (dir ? std::filesystem::path(dir) : dataDir()) / (name + ".png");
    // A failed ASSERT returns from shoot() only; the calling test goes on.
    ASSERT_TRUE(screenshot(out));
    SDL_Surface* s = IMG_Load(out.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 480);
    EXPECT_EQ(s->h, 800);
    SDL_FreeSurface(s);
}

}  // namespace tessellon_test
