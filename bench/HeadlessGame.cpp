/*
 * Runs the whole game in-process without a window, frame by frame under the caller's control. The
 * constructor boots it with a fixed seed and a software renderer, and the destructor takes it
 * apart in dependency order. Touches go straight to the shared director's dispatcher as finger 0,
 * and time moves in fixed steps of 1/60 s. The director and the settings are shared, so two
 * instances must not be alive together.
 */
#include "bench/HeadlessGame.h"

#include <unistd.h>

#include "app/HeadlessRun.h"
#include "board/ItemShapeGame.h"
#include "board/ManagerGame.h"
#include "engine/core/Director.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/render/SdlRenderer.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayScene.h"
#include "services/GameKeys.h"

namespace tessellon_bench {

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Null when no scene is running or when the running scene has no direct child of this type; deeper
// descendants are not searched.
tessellon::PlayScene* playLayer() {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    if (!s) return nullptr;
    for (const auto& c : s->getChildren())
        if (auto* p = dynamic_cast<tessellon::PlayScene*>(c.get())) return p;
    return nullptr;
}
}  // namespace

HeadlessGame::HeadlessGame() {
    // The process id keeps benchmarks that run at the same time out of each other's directories.
    dir_ = std::filesystem::temp_directory_path() / ("tessellon-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    tessellon::HeadlessSetup setup;
    setup.writableDir = dir_;
    setup.resourceDir = TESSELLON_BENCH_RESOURCES;
    setup.seed = 12345;
    tessellon::headless::prepare(std::move(setup));
    // Stored before launch, so the game starts with the tutorial already marked as done.
    eng::Settings::shared().setInteger(tessellon::keys::kTutorialDone, tessellon::keys::kDoneValue);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = std::make_unique<eng::SdlRenderer>(SDL_CreateSoftwareRenderer(surface_), true, false);
    tessellon::headless::launch(renderer_.get());
}

HeadlessGame::~HeadlessGame() {
    tessellon::headless::end();
    // The director must drop its pointer before the renderer is destroyed, and the surface goes
    // last because the software renderer draws into it.
    eng::Director::shared().setView(nullptr);
    renderer_.reset();
    SDL_FreeSurface(surface_);
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void HeadlessGame::step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::shared().step(kFrame);
}

void HeadlessGame::stepAndDraw() {
    eng::Director::shared().forceRedraw();
    eng::Director::shared().step(kFrame);
}

void HeadlessGame::advance(double seconds) {
    // Rounds a started frame up: 0.11 s is 6.6 frames, and 7.599 truncates to 7. The 0.999 instead
    // of 1 keeps a whole number of frames from gaining one through rounding error.
    step(static_cast<int>(seconds / kFrame + 0.999));
}

void HeadlessGame::startMode(tessellon::GameMode mode) {
    tessellon::headless::startMode(mode);
}

void HeadlessGame::prepareSavedGame(tessellon::GameMode mode, const tessellon::SavedGame& game) {
    tessellon::headless::writeSavedGame(mode, game);
}

void HeadlessGame::touchDown(eng::Vec2 p) {
    eng::Director::shared().eventDispatcher().touchBegan(0, p);
}
void HeadlessGame::touchMove(eng::Vec2 p) {
    eng::Director::shared().eventDispatcher().touchMoved(0, p);
}
void HeadlessGame::touchUp(eng::Vec2 p) {
    eng::Director::shared().eventDispatcher().touchEnded(0, p);
}

eng::Vec2 HeadlessGame::holdPieceOver(int slot, int column, int row) {
    const eng::Vec2 p = tessellon::ItemShapeGame::slotCentre(slot);
    touchDown(p);
    step();
    tessellon::PlayScene* scene = playLayer();
    const eng::Vec2 cell =
        tessellon::ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)});
    // The piece hangs at an offset from the finger, so the finger stops short of the cell by that
    // offset. With the press at (100, 100), the lift target at (100, 180) and the cell at (300,
    // 400), q is (300, 320). Without a play scene q is the cell itself.
    const eng::Vec2 q = p + (cell - (scene ? scene->getLiftTarget() : p));
    touchMove(p + eng::Vec2{0, 60});
    touchMove(q);
    return q;
}

eng::Vec2 HeadlessGame::resumeHolding(tessellon::GameMode mode, const tessellon::SavedGame& game, int slot,
                                      int column, int row) {
    prepareSavedGame(mode, game);
    startMode(mode);
    return holdPieceOver(slot, column, row);
}

tessellon::SavedGame HeadlessGame::savedGame(const char* const rowsFromTop[10], std::array<int, 3> slots,
                                             int score) {
    tessellon::SavedGame g;
    g.cells.fill(tessellon::SavedGame::kEmptyCell);
    // The first string is board row 9. A digit is stored one higher, so '3' as the third character
    // of the first string puts 4 at column 2, row 9. Other characters stay empty, and a short
    // string leaves the rest of its row empty.
    for (int i = 0; i < 10; ++i)
        for (int c = 0; c < 10 && rowsFromTop[i][c]; ++c)
            if (rowsFromTop[i][c] >= '0' && rowsFromTop[i][c] <= '5')
                g.cells[tessellon::SavedGame::cellKey(c, 9 - i)] = rowsFromTop[i][c] - '0' + 1;
    g.slots = slots;
    g.colours = {0, 1, 2};
    g.score = score;
    return g;
}

}  // namespace tessellon_bench
