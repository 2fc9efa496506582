/*
 * Deals the three tray pieces, refills the tray after a move and ends the game when nothing fits.
 * Slots are numbered 1 to 3 and stored at traySlots_[slot - 1]. A refill schedules a recheck,
 * which dims the pieces that don't fit and passes on to checkGameOver(). The end then runs as a
 * chain: handleGameOver() shows the text, hideTextNoMoreMove() shows the ad, and
 * callBackGameOver() stores the high score and opens the popup.
 */
#include "board/PlayLayout.h"
#include "board/ShapeCatalogue.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayScene.h"
#include "services/CallBackNativeAd.h"
#include "ui/MenuScene.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {
constexpr int kGhostOpacity = 75;
constexpr double kRecheckDelay = 0.25;
constexpr const char* kRecheckKey = "recheckTray";
constexpr const char* kGameOverKey = "gameOverPopup";
}  // namespace

// Makes one hidden template and one ghost per shape, both in shape order. That order matters: the
// saved game stores a piece as its index in templates_.
void PlayScene::initInitialTemplateItem() {
    templates_.clear();
    ghosts_.clear();
    for (int t = 0; t < board::kShapeCount; ++t) templates_.push_back(ItemShapeGame::createItem(t));
    for (auto& tpl : templates_) {
        tpl->setPosition(layout::kParked);
        addChild(tpl, 0);
        tpl->setVisible(false);
        ghosts_.push_back(ItemShapeGame::createItem(tpl->getTypeItemGame()));
    }
    for (auto& ghost : ghosts_) {
        ghost->setScale(1.0f);
        // Ghosts are see-through and at full scale, the size a piece has on the board.
        ghost->setOpacityItemShape(kGhostOpacity);
        ghost->setPosition(layout::kParked);
        ghost->setVisible(false);
        addChild(ghost, layout::kGhostZ);
    }
    currentGhost_ = ghosts_.empty() ? nullptr : ghosts_.front().get();
}

// `slot` is 1 to 3 and should be empty, since its pointer is simply replaced. A negative colour
// keeps the one the new piece came with; loadGame() passes the saved colour instead.
void PlayScene::dealPiece(int slot, int shapeType, int colour) {
    auto piece = ItemShapeGame::createItem(shapeType);
    if (colour >= 0) piece->replaceTypeItemBrick(colour);
    piece->setIndexItemShapeGame(slot);
    piece->setStateIdle(true);
    piece->handleShowItem();
    addChild(piece);
    traySlots_[slot - 1] = piece.get();
}

// Slot 1 gets a shape that fits the board whenever there is one; slots 2 and 3 are drawn from all
// shapes and may not fit.
void PlayScene::initRandomItemShapeGame() {
    fitting_.clear();
    for (auto& tpl : templates_)
        if (tpl->isCanShowItemShapeGame(occupancy_)) fitting_.push_back(tpl.get());
    int first = 0;
    if (!fitting_.empty()) {
        first = fitting_[randomIndex(fitting_.size())]->getTypeItemGame();
    } else if (dealWhenNothingFits()) {
        first = templates_[randomIndex(templates_.size())]->getTypeItemGame();
    } else {
        // Nothing is dealt in this case, so the tray stays as it was.
        handleGameOver();
        return;
    }
    dealPiece(1, first, -1);
    dealPiece(2, templates_[randomIndex(templates_.size())]->getTypeItemGame(), -1);
    dealPiece(3, templates_[randomIndex(templates_.size())]->getTypeItemGame(), -1);
}

// Fills just the empty slots, so pieces restored from a saved game keep their places.
void PlayScene::initInitialFull3ItemShape() {
    for (int slot = 1; slot <= 3; ++slot)
        if (!traySlots_[slot - 1])
            dealPiece(slot, templates_[randomIndex(templates_.size())]->getTypeItemGame(), -1);
    scheduleOnce([this] { handleFinishedInitMoveRandomShape(); }, kRecheckDelay, kRecheckKey);
}

int PlayScene::chooseRefillShape(bool /*urgent*/) {
    return templates_[randomIndex(templates_.size())]->getTypeItemGame();
}

// Closes the gap left by the played piece and adds the new one in slot 3. With slot 1 empty, 2
// moves to 1 and 3 to 2; with slot 2 empty, 3 moves to 2; with slot 3 empty, nothing moves.
void PlayScene::initRandomItemShapeTouchEnd(bool urgent) {
    const int shape = chooseRefillShape(urgent);
    auto moveTo = [this](int from, int to) {
        ItemShapeGame* p = traySlots_[from - 1];
        traySlots_[to - 1] = p;
        traySlots_[from - 1] = nullptr;
        // An empty slot is moved like a full one, but has no piece to tell about its new place.
        if (!p) return;
        p->setIndexItemShapeGame(to);
        p->resetStateShapeGame();
    };
    const bool full = traySlots_[0] && traySlots_[1] && traySlots_[2];
    if (!full) {
        if (!traySlots_[0]) {
            moveTo(2, 1);
            moveTo(3, 2);
        } else if (!traySlots_[1]) {
            moveTo(3, 2);
        }
        auto piece = ItemShapeGame::createItem(shape);
        piece->setIndexItemShapeGame(3);
        piece->setStateIdle(true);
        piece->handleShowItemTouchEnd();
        addChild(piece);
        traySlots_[2] = piece.get();
    }
    scheduleOnce([this] { handleFinishedInitMoveRandomShape(); }, kRecheckDelay, kRecheckKey);
}

void PlayScene::handleFinishedInitMoveRandomShape() {
    for (ItemShapeGame* piece : traySlots_)
        if (piece) piece->setOpacityShapeGame(piece->isCanShowItemShapeGame(occupancy_) ? 255.0f : 140.0f);
    checkGameOver();
}

// One fitting piece is enough to go on. Empty slots are skipped, so an empty tray counts as
// nothing fitting.
void PlayScene::checkGameOver() {
    for (ItemShapeGame* piece : traySlots_)
        if (piece && piece->isCanShowItemShapeGame(occupancy_)) return;
    onNoPieceFits();
}

void PlayScene::handleGameOver() {
    // A resumed game without moves is tested twice at set-up; it ends once.
    if (gameOverHandled_) return;
    gameOverHandled_ = true;
    gameOverFlag() = true;
    showTextNoMoreMove();
    // Cleared and flushed before the banner plays, so a game that has ended is not resumed if the
    // app closes before the popup.
    eng::Settings::shared().setInteger(mode_.savedFlagKey, 0);
    eng::Settings::shared().flush();
}

void PlayScene::hideTextNoMoreMove() {
    if (eng::Label* label = noMoreMoveLabel_.get()) label->removeFromParent();
    CallBackNativeAd::getInstance()->showAdFullScreen();
    // Set after the ad has been asked for here.
    MenuScene::isEnableShowAdFull = false;
    scheduleOnce([this] { callBackGameOver(); }, gameOverPopupDelay(), kGameOverKey);
}

void PlayScene::callBackGameOver() {
    if (eng::Node* pause = getChildByTag(kPauseButtonTag)) pause->setPosition(layout::kParked);
    playEffect("gameover.wav");
    // An equal score writes nothing; only a greater one replaces the stored value.
    if (score_ > getHeightScoreGame()) {
        eng::Settings::shared().setInteger(mode_.highScoreKey, score_);
        eng::Settings::shared().flush();
    }
    addChild(PopupLayer::createPopup(ccPopupGameOver, gameOverPopupNoView()));
}

}  // namespace tessellon
