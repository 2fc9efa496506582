#include "board/PlayLayout.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "scenes/PlayScene.h"

namespace tessellon {

namespace {
constexpr const char* kRejectedSuffix = ".rejected";

PlayScene::SaveObserver& saveObserver() {
    static PlayScene::SaveObserver observer;
    return observer;
}
}  // namespace

void PlayScene::setSaveObserver(SaveObserver observer) {
    saveObserver() = std::move(observer);
}

int PlayScene::encodeCell(ItemBrick* brick) const {
    return brick ? brick->getIndexItemBrick() + 1 : 1;
}

void PlayScene::restoreCell(int column, int row, int value) {
    placeBrickOnCell(ItemBrick::createBrick(value - 1), column, row);
}

void PlayScene::placeBrickOnCell(const eng::RefPtr<ItemBrick>& brick, int column, int row) {
    occupancy_[column][row] = true;
    brick->setPosition(ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)}));
    addChild(brick, layout::kBoardBrickZ);
    bricks_[column][row] = brick.get();
}

void PlayScene::clearBoard() {
    for (int c = 0; c < board::kBoardCells; ++c) {
        for (int r = 0; r < board::kBoardCells; ++r) {
            ItemBrick* brick = bricks_[c][r];
            bricks_[c][r] = nullptr;  // before the brick goes
            occupancy_[c][r] = false;
            if (brick) brick->removeFromParent();
        }
    }
}

void PlayScene::saveGame() {
    SavedGame game;
    for (int c = 0; c < board::kBoardCells; ++c)
        for (int r = 0; r < board::kBoardCells; ++r)
            game.cells[SavedGame::cellKey(c, r)] =
                occupancy_[c][r] ? encodeCell(bricks_[c][r]) : SavedGame::kEmptyCell;
    for (int n = 0; n < 3; ++n) {
        ItemShapeGame* piece = traySlots_[n];
        game.slots[n] = SavedGame::kEmptySlot;
        if (!piece) continue;
        // The slot stores the piece's entry in the template list, which holds the shapes in order.
        for (std::size_t i = 0; i < templates_.size(); ++i) {
            if (templates_[i]->getTypeItemGame() != piece->getTypeItemGame()) continue;
            game.slots[n] = static_cast<int>(i);
            game.colours[n] = piece->getIndexTypeItemBrick();
            break;
        }
    }
    game.score = score_;
    const eng::PlistDict dict = encodeSavedGame(game);
    const std::filesystem::path file = eng::FileUtils::writableDir() / mode_.saveFile;
    // A rejected file is kept for the player; if it cannot be, it is not overwritten either.
    if (rejectedOnDisk_ && !eng::DictionaryFile::keepAside(file, kRejectedSuffix)) return;
    rejectedOnDisk_ = false;
    if (const SaveObserver& observer = saveObserver()) observer(mode_.saveFile, dict);
    // Queued with the settings' writes, so the file and the flag reach the disk in this order.
    eng::DictionaryFile::queueWrite(file, dict, kRejectedSuffix);
}

bool PlayScene::readSavedGame() {
    const eng::DictionaryFile::Contents file =
        eng::DictionaryFile::readContents(eng::FileUtils::writableDir() / mode_.saveFile);
    SavedGame game = decodeSavedGame(file.dict);
    // A damaged or missing file is no game to resume, whatever its keys would read as; nor is
    // one with a value that could not be read, which would read as 0 (a score of 10^23).
    if (file.state != eng::DictionaryFile::State::Whole || file.unreadValues > 0 ||
        !holdsOnlyGameIntegers(file.dict) ||
        !isPlausibleSavedGame(game, [this](int v) { return isValidStoredCell(v); })) {
        savedGame_.reset();
        rejectedOnDisk_ = file.state != eng::DictionaryFile::State::Missing;
        return false;
    }
    savedGame_ = game;
    return true;
}

void PlayScene::loadGame() {
    if (!savedGame_ && !readSavedGame()) return;
    const SavedGame game = *savedGame_;
    savedGame_.reset();
    for (int c = 0; c < board::kBoardCells; ++c) {
        for (int r = 0; r < board::kBoardCells; ++r) {
            const int v = game.cells[SavedGame::cellKey(c, r)];
            if (v > 0) restoreCell(c, r, v);
        }
    }
    score_ = game.score;
    scoreLabel_->setString(formatNumber("%i", score_));
    for (int n = 1; n <= 3; ++n) {
        const int t = game.slots[n - 1];
        if (t < 0 || t >= static_cast<int>(templates_.size())) continue;
        dealPiece(n, templates_[t]->getTypeItemGame(), game.colours[n - 1]);
    }
}

}  // namespace tessellon
