/*
 * Takes a tray piece from touch to landing. onTouchBegan() picks the piece and starts a short
 * lift, handleTouchMove() drags it while a ghost marks the landing cell, and handleTouchEnd()
 * either places it or flies it home. The steps share currentPiece_, currentGhost_, touchActive_
 * and liftInProgress_. The last two help decide whether a new touch is accepted.
 */
#include "board/PlayLayout.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "scenes/PlayScene.h"

namespace tessellon {

namespace {}  // namespace

bool PlayScene::onTouchBegan(eng::Touch& touch) {
    if (touchActive_) return false;
    if (gameOverFlag() || liftInProgress_) return false;
    const eng::Vec2 p = convertToNodeSpace(touch.getLocation());
    ItemShapeGame* piece = nullptr;
    for (int slot = 0; slot < 3 && !piece; ++slot)
        if (traySlots_[slot] && trayRects_[slot].containsPoint(p)) piece = traySlots_[slot];
    if (!piece) return false;
    currentPiece_ = piece;
    const eng::Vec2 target = piece->setStateClick(p.y - trayLine());
    handleMoveCurrentItemShape(target, false);
    playEffect("click_brick.wav");
    onPiecePicked();
    if (usesGhost()) {
        currentGhost_ = getItemShapeFollow(piece);
        handleItemShapeFollow(currentGhost_);
        touchStart_ = p;
    }
    touchActive_ = true;
    return true;
}

void PlayScene::handleMoveCurrentItemShape(eng::Vec2 target, bool back) {
    ItemShapeGame* piece = currentPiece_.get();
    if (!piece) return;
    // Time grows with distance: 200 points give d = 2, so a lift takes 0.09 s and a return 0.104
    // s.
    const double d = piece->getPosition().distance(target) / 100.0;
    piece->stopAllActions();
    if (!back) {
        liftInProgress_ = true;
        // Another piece may still be flying back from an earlier drop; its flight is cut and it
        // goes idle before this one lifts.
        for (ItemShapeGame* other : traySlots_) {
            if (!other || other == piece) continue;
            other->stopAllActions();
            other->setStateIdle(true);
        }
        liftTarget_ = target;
        piece->runAction(eng::Sequence::create({eng::MoveTo::create(d * 0.045, target),
                                                eng::CallFunc::create([this] { finishedMoveClick(); })}));
        piece->runAction(eng::ScaleTo::create(d * 0.045, 1.0f));
        return;
    }
    piece->runAction(eng::Sequence::create(
        {eng::MoveTo::create(d * 0.052, target), eng::CallFunc::create([this] { finishedMoveIdle(); })}));
    piece->runAction(eng::ScaleTo::create(d * 0.052, ItemShapeGame::kTrayScale));
}

void PlayScene::finishedMoveClick() {
    liftInProgress_ = false;
    handleItemShapeFollow(currentGhost_);
}

void PlayScene::finishedMoveIdle() {}

void PlayScene::handleTouchMove(eng::Touch& touch) {
    ItemShapeGame* piece = currentPiece_.get();
    if (!piece) return;
    if (liftInProgress_) {
        const eng::Vec2 q = convertToNodeSpace(touch.getLocation());
        if (touchStart_.distance(q) < layout::kDragThreshold) return;
        // A real drag cuts the lift short. Stopping the actions also drops the queued
        // finishedMoveClick(), so the flag is cleared here. With a lift target of (100, 200) and a
        // finger now 30 to the right of its start, the piece jumps to (130, 200).
        liftInProgress_ = false;
        piece->stopAllActions();
        piece->setPosition(liftTarget_ + (q - touchStart_));
        piece->setScale(1.0f);
        handleItemShapeFollow(currentGhost_);
        return;
    }
    piece->setPosition(piece->getPosition() + (touch.getLocation() - touch.getPreviousLocation()));
    handleItemShapeFollow(currentGhost_);
}

ItemShapeGame* PlayScene::getItemShapeFollow(ItemShapeGame* piece) {
    for (auto& ghost : ghosts_) {
        if (ghost->getTypeItemGame() != piece->getTypeItemGame()) continue;
        ghost->replaceTypeItemBrick(piece->getIndexTypeItemBrick());
        ghost->setVisible(true);
        return ghost.get();
    }
    return nullptr;
}

void PlayScene::handleItemShapeFollow(ItemShapeGame* ghost) {
    ItemShapeGame* piece = currentPiece_.get();
    if (!ghost || !piece) return;
    const eng::Vec2 p = piece->getPosition();
    const eng::Vec2 c = ManagerGame::getIndexWithPos(p);
    // The same test as in handleTouchEnd(), so the ghost shows just where a drop would be
    // accepted.
    if (piece->checkPosValidtion(p, c, occupancy_)) {
        ghost->setVisible(true);
        ghost->setPosition(ManagerGame::getPosWithIndex(c));
    } else {
        ghost->setVisible(false);
    }
}

void PlayScene::handleTouchEnd() {
    // Cleared before the early return below, or a piece that has gone would leave the layer
    // refusing touches.
    touchActive_ = false;
    liftInProgress_ = false;
    if (currentGhost_) {
        currentGhost_->setVisible(false);
        currentGhost_->setPosition(layout::kParked);
    }
    ItemShapeGame* piece = currentPiece_.get();
    if (!piece) return;
    const eng::Vec2 p = piece->getPosition();
    if (piece->checkPosValidtion(p, ManagerGame::getIndexWithPos(p), occupancy_)) {
        placeCurrentPiece(piece);
        afterPiecePlaced();
        return;
    }
    const eng::Vec2 rest = piece->setStateIdle(false);
    handleMoveCurrentItemShape(rest, true);
    playEffect("block_return.wav");
    afterPieceReturned();
}

void PlayScene::placeCurrentPiece(ItemShapeGame* piece) {
    // traySlots_ and currentPiece_ don't own the piece, so this keeps it alive until the method
    // returns, even once its parent lets it go.
    eng::RefPtr<ItemShapeGame> keep(piece);
    const int slot = piece->getIndexItemShapeGame();
    // The emptied slot is what tells afterPiecePlaced() to refill, and it avoids a pointer to a
    // removed piece.
    if (slot >= 1 && slot <= 3) traySlots_[slot - 1] = nullptr;
    std::vector<eng::Vec2> cells;
    dropCell_ = ManagerGame::getIndexWithPos(piece->getPosition());
    piece->setPosition(ManagerGame::getPosWithIndex(dropCell_));
    const int placed = piece->handleSetIndexItem(ManagerGame::getIndexWithPos(piece->getPosition()),
                                                 occupancy_, bricks_, cells, this);
    handleEatScore(placed, cells);
    piece->removeFromParent();
}

void PlayScene::afterPiecePlaced() {
    if (!traySlots_[0] || !traySlots_[1] || !traySlots_[2]) initRandomItemShapeTouchEnd();
    // Saved after the refill, so the file is written from the cleared board and the new tray.
    saveGame();
}

}  // namespace tessellon
