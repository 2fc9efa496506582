/*
 * Adds bombs to the play scene. After a placed piece, afterPiecePlaced() counts the bombs down,
 * ends the game if one ran out, and otherwise makes a bomb when due, refills the tray and saves.
 * Bombs come from pool_, which keeps them between uses; one on the board is also in bricks_, like
 * an ordinary brick.
 */
#include "scenes/SurvivalScene.h"

#include "board/PlayLayout.h"
#include "engine/audio/Audio.h"
#include "engine/settings/Settings.h"
#include "services/GameKeys.h"
#include "ui/FShake.h"

namespace tessellon {

namespace {
constexpr int kBombBase = 100;
}  // namespace

eng::RefPtr<SurvivalScene> SurvivalScene::createSurvivalScene() {
    return eng::RefPtr<SurvivalScene>(new SurvivalScene);
}

void SurvivalScene::initArrBomber() {
    for (int i = 0; i < kPoolSize; ++i) {
        auto bomb = BomberBlock::createBomber();
        if (!bomb) continue;
        addChild(bomb, layout::kPooledBombZ);
        bomb->setPosition(layout::kParked);
        bomb->setVisible(false);
        pool_.push_back(bomb);
    }
}

// Reuses the first inactive bomb and enlarges the pool when all are in use. May return null, and
// the caller places and activates what it gets.
BomberBlock* SurvivalScene::getBomber() {
    for (auto& bomb : pool_) {
        if (bomb->getIsActive()) continue;
        bomb->resetBomber();
        return bomb.get();
    }
    auto bomb = BomberBlock::createBomber();
    if (!bomb) return nullptr;
    addChild(bomb, layout::kBoardBrickZ);
    bomb->setPosition(layout::kParked);
    pool_.push_back(bomb);
    return bomb.get();
}

// Swaps a random ordinary brick for a bomb. The cell stays taken throughout, so occupancy_ needs
// no change.
void SurvivalScene::initBomberBlock() {
    std::vector<std::pair<int, int>> candidates;
    for (int c = 0; c < board::kBoardCells; ++c)
        for (int r = 0; r < board::kBoardCells; ++r)
            if (bricks_[c][r] && !bricks_[c][r]->getIsBomber()) candidates.emplace_back(c, r);
    if (candidates.empty()) return;
    const auto [c, r] = candidates[randomIndex(candidates.size())];
    BomberBlock* bomb = getBomber();
    // Tested before the old brick is touched, so a failure leaves the board whole.
    if (!bomb) return;
    ItemBrick* old = bricks_[c][r];
    bricks_[c][r] = nullptr;
    old->removeFromParent();
    bomb->handleActiveBomber({static_cast<float>(c), static_cast<float>(r)}, BomberBlock::kStartCountdown);
    bricks_[c][r] = bomb;
}

// Steps all live bombs, even after one has run out. The result is true if any of them now reads 4
// or less.
bool SurvivalScene::handleTouchEndItemBomber() {
    bool urgent = false;
    for (auto& bomb : pool_) {
        if (!bomb->getIsActive() || bomb->getIsDie()) continue;
        if (!bomb->handleIndexBomber()) {
            isBombExploded_ = true;
            // Leaves time for the explosion: the shake starts at 0.255 and lasts 0.5 seconds, so
            // it is over at 0.755, before the text.
            endTextDelay_ = 1.35f;
            isGameOver = true;
        }
        if (bomb->getIndexValueBomber() <= kUrgentCountdown) urgent = true;
    }
    return urgent;
}

void SurvivalScene::afterPiecePlaced() {
    // Counted before a bomb is made, so a new bomb loses nothing on the move that creates it.
    const bool urgent = handleTouchEndItemBomber();
    if (isGameOver) {
        handleGameOver();
        // Leaves before saveGame(), so the finished board is not written.
        return;
    }
    // Four moves take the counter from 0 to 4; on the fifth, 4 + 1 > 4 makes a bomb and starts
    // again from 0.
    if (moveCounter_ + 1 > kMovesPerBomb - 1) {
        moveCounter_ = 0;
        initBomberBlock();
    } else {
        ++moveCounter_;
    }
    if (!traySlots_[0] || !traySlots_[1] || !traySlots_[2]) initRandomItemShapeTouchEnd(urgent);
    saveGame();
}

void SurvivalScene::initInitialTemplateItem() {
    // Shapes 0 and 1 are listed twice, so each is drawn 2 times in 9, the others 1 in 9.
    preferred_ = {0, 0, 1, 1, 2, 5, 6, 9, 10};
    PlayScene::initInitialTemplateItem();
}

int SurvivalScene::chooseRefillShape(bool urgent) {
    int shape = PlayScene::chooseRefillShape(urgent);
    if (urgent && !preferred_.empty()) shape = preferred_[randomIndex(preferred_.size())];
    return shape;
}

// Replaces the base version, so that the text can wait for endTextDelay_ instead of showing at
// once.
void SurvivalScene::handleGameOver() {
    if (gameOverHandled_) return;
    gameOverHandled_ = true;
    eng::Settings::shared().setInteger(mode_.savedFlagKey, 0);
    eng::Settings::shared().flush();
    isGameOver = true;
    scheduleOnce([this] { showTextNoMoreMove(); }, endTextDelay_, "endText");
    if (isBombExploded_) scheduleOnce([this] { callBackBombExplode(); }, 0.255, "bombExplode");
}

void SurvivalScene::callBackBombExplode() {
    playEffect("explode.wav");
    runAction(FShake::actionWithDuration(0.5f, 2.25f));
}

std::string SurvivalScene::noMoreMoveText() const {
    return isBombExploded_ ? "Bomber Explode" : "No More Move";
}

// A bomb with 7 moves left is stored as 107, a brick of colour 3 as 4.
int SurvivalScene::encodeCell(ItemBrick* brick) const {
    if (brick && brick->getIsBomber())
        return kBombBase + static_cast<BomberBlock*>(brick)->getIndexValueBomber();
    return PlayScene::encodeCell(brick);
}

// 100 alone is refused, as a bomb at 0 has already ended the game.
bool SurvivalScene::isStoredCell(int value) {
    return PlayScene::isStoredCell(value) ||
           (value > kBombBase && value <= kBombBase + BomberBlock::kStartCountdown);
}

// A bomb from getBomber() is already a child of the scene, so the two grids are filled in here
// rather than through placeBrickOnCell(), which would add it again.
void SurvivalScene::restoreCell(int column, int row, int value) {
    if (value <= kBombBase) {
        PlayScene::restoreCell(column, row, value);
        return;
    }
    BomberBlock* bomb = getBomber();
    if (!bomb) return;
    bomb->handleActiveBomber({static_cast<float>(column), static_cast<float>(row)}, value - kBombBase);
    bomb->handleStateLoadGame();
    occupancy_[column][row] = true;
    bricks_[column][row] = bomb;
}

}  // namespace tessellon
