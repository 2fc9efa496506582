// The whole resume path of a real play scene, on a headless game booted once per process: the
// file is written where the game keeps it, its flag is set, a fresh scene of the mode is built,
// one move is played when a piece fits, and a few frames run. A game the scene accepts must
// show what the file says; one it refuses must leave a fresh game.

#include <optional>
#include <set>

#include "app/HeadlessRun.h"
#include "app/StartupHook.h"
#include "board/BomberBlock.h"
#include "board/ManagerGame.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/settings/Settings.h"
#include "fuzz/targets/FuzzScratch.h"
#include "fuzz/targets/FuzzTargets.h"
#include "scenes/PlayModes.h"
#include "scenes/PlayScene.h"
#include "scenes/SavedGame.h"

#ifndef TESSELLON_FUZZ_RESOURCES
#error "TESSELLON_FUZZ_RESOURCES must name the built resources"
#endif

namespace tessellon_fuzz {

namespace {

using tessellon::GameMode;
using tessellon::PlayMode;
using tessellon::PlayScene;
using tessellon::SavedGame;

constexpr const char* kName = "saved_game_scene";
constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint32_t kSeed = 20261223;
// Past the tray's recheck and the score label's update after a move (both 0.25 s).
constexpr int kFramesAfterMove = 20;

// The application this target booted; another one (or none) means boot again.
tessellon::GameApplication* g_booted = nullptr;

void bootHeadlessGame() {
    tessellon::HeadlessSetup setup;
    setup.writableDir = scratchDir(kName);
    setup.resourceDir = TESSELLON_FUZZ_RESOURCES;
    setup.seed = kSeed;
    tessellon::headless::prepare(std::move(setup));
    tessellon::headless::launch();
    g_booted = tessellon::currentApplication();
}

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::shared().step(kFrame);
}

void checkRefused(const PlayScene& layer) {
    if (layer.getScoreGame() != 0) reportBrokenProperty(kName, "a refused saved game still sets the score");
    for (const auto& column : layer.getOccupancy())
        for (bool occupied : column)
            if (occupied) reportBrokenProperty(kName, "a refused saved game leaves bricks on the board");
}

// A saved cell is shown as saved: nothing for empty values, the brick of its colour, or (survival)
// a bomb of its own with its countdown.
void checkCell(const PlayScene& layer, const SavedGame& stored, const PlayMode& mode, int column, int row,
               std::set<const tessellon::ItemBrick*>& bombs) {
    const int v = stored.cells[SavedGame::cellKey(column, row)];
    const bool occupied = layer.getOccupancy()[column][row];
    const tessellon::ItemBrick* brick = layer.getBrickGrid()[column][row];
    if (v <= 0) {
        if (occupied) reportBrokenProperty(kName, "an empty saved cell holds a brick");
    } else if (v <= 6) {
        if (!occupied || !brick || brick->getIsBomber() || brick->getIndexItemBrick() != v - 1)
            reportBrokenProperty(kName, "a saved brick is not on the board as saved");
    } else if (!mode.isStoredCell(v)) {
        reportBrokenProperty(kName, "a scene resumes a cell value its mode never writes");
    } else {
        const auto* bomb = dynamic_cast<const tessellon::BomberBlock*>(brick);
        if (!occupied || !bomb || bomb->getIndexValueBomber() != v - 100)
            reportBrokenProperty(kName, "a saved bomb is not on the board as saved");
        else if (!bombs.insert(bomb).second)
            reportBrokenProperty(kName, "one bomb stands on two cells");
    }
}

void checkTray(const PlayScene& layer, const SavedGame& stored) {
    for (int n = 1; n <= 3; ++n) {
        const tessellon::ItemShapeGame* piece = layer.getTraySlot(n);
        if (!piece) {
            reportBrokenProperty(kName, "a resumed tray has an empty slot");
            continue;
        }
        const int shape = stored.slots[n - 1];
        const int colour = piece->getIndexTypeItemBrick();
        if (colour < 0 || colour > 5)
            reportBrokenProperty(kName, "a tray piece has a colour the game cannot draw");
        if (shape >= 0 && piece->getTypeItemGame() != shape)
            reportBrokenProperty(kName, "a saved piece is not in its slot");
        if (shape >= 0 && stored.colours[n - 1] >= 0 && colour != stored.colours[n - 1])
            reportBrokenProperty(kName, "a saved piece does not have its saved colour");
    }
}

void checkResumed(const PlayScene& layer, const SavedGame& stored, const PlayMode& mode) {
    if (layer.getScoreGame() != stored.score)
        reportBrokenProperty(kName, "a resumed game shows another score");
    std::set<const tessellon::ItemBrick*> bombs;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) checkCell(layer, stored, mode, c, r, bombs);
    checkTray(layer, stored);
}

struct Drop {
    int slot;
    eng::Vec2 cell;  // the board position of the cell under the piece's anchor
};

// The first tray piece that fits, on the first free cell it fits on.
std::optional<Drop> firstDropThatFits(const PlayScene& layer) {
    for (int n = 1; n <= 3; ++n) {
        const tessellon::ItemShapeGame* piece = layer.getTraySlot(n);
        if (!piece) continue;
        for (int c = 0; c < 10; ++c) {
            for (int r = 0; r < 10; ++r) {
                const eng::Vec2 index{static_cast<float>(c), static_cast<float>(r)};
                const eng::Vec2 cell = tessellon::ManagerGame::getPosWithIndex(index);
                if (!layer.getOccupancy()[c][r] &&
                    piece->checkPosValidtion(cell, index, layer.getOccupancy()))
                    return Drop{n, cell};
            }
        }
    }
    return std::nullopt;
}

// Picks the piece up from its slot and drops it there through real touches, as a player would.
void playOneMove(PlayScene& layer) {
    const std::optional<Drop> drop = firstDropThatFits(layer);
    if (!drop) return;
    eng::EventDispatcher& touches = eng::Director::shared().eventDispatcher();
    const eng::Vec2 slot = tessellon::ItemShapeGame::slotCentre(drop->slot);
    touches.touchBegan(0, slot);
    stepFrames(1);
    const eng::Vec2 target = slot + (drop->cell - layer.getLiftTarget());
    touches.touchMoved(0, slot + eng::Vec2{0, 60});  // past the distance that starts a drag
    stepFrames(1);
    touches.touchMoved(0, target);
    stepFrames(1);
    touches.touchEnded(0, target);
}

}  // namespace

int fuzzSavedGameScene(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (!g_booted || tessellon::currentApplication() != g_booted) bootHeadlessGame();
    const PlayMode& mode = tessellon::playMode(tessellon::kGameModes[data[0] % tessellon::kModeCount]);
    const std::filesystem::path file = scratchDir(kName) / mode.saveFile;
    if (!writeBytes(file, data + 1, size - 1)) return 0;
    const SavedGame stored = tessellon::decodeSavedGame(eng::DictionaryFile::read(file));
    eng::Settings::shared().setInteger(mode.savedFlagKey, 1);

    eng::RefPtr<eng::Scene> scene = mode.createFreshScene();
    PlayScene* layer = mode.peekInstance();
    if (!layer) {
        reportBrokenProperty(kName, "a play scene has no layer");
        return 0;
    }
    if (layer->getIsResumedGame())
        checkResumed(*layer, stored, mode);
    else
        checkRefused(*layer);

    eng::Director& director = eng::Director::shared();
    director.replaceScene(scene);
    stepFrames(1);
    const int scoreBefore = layer->getScoreGame();
    playOneMove(*layer);
    stepFrames(kFramesAfterMove);
    if (layer->getScoreGame() < scoreBefore) reportBrokenProperty(kName, "a move lowers the score");
    director.replaceScene(eng::Scene::create());
    stepFrames(1);
    mode.clearInstance();
    return 0;
}

}  // namespace tessellon_fuzz
