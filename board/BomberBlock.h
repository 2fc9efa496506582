#pragma once

#include "board/ItemBrick.h"
#include "engine/actions/Animate.h"
#include "engine/core/Label.h"

namespace tessellon {

/// A survival bomb: a brick that shows the moves left, alerts from 3 down and explodes at 0.
/// Bombs live in the survival scene's pool; a cleared bomb goes back to it instead of leaving.
class BomberBlock : public ItemBrick {
  public:
    static constexpr float kBombWidth = 70.0f;
    static constexpr float kDropBelowCentre = 5.5f;
    static constexpr int kStartCountdown = 9;
    static constexpr int kAlertFrom = 3;

    /// A new idle bomb, or null when the picture "bomb_0.png" is missing.
    static eng::RefPtr<BomberBlock> createBomber();
    ~BomberBlock() override;

    void initBomber();
    void initAnimationAlert();
    void initAnimationExplode();
    /// Back to idle: hidden at (−1000, −10000), countdown 9, inactive, unmarked.
    void resetBomber();
    /// Places the bomb on the cell (5.5 below its centre) with the countdown, and pops it in.
    void handleActiveBomber(eng::Vec2 cell, int countdown);
    /// One move: counts down; false when this step made the bomb explode.
    bool handleIndexBomber();
    /// After a restore: full size at once, alerting when 1 to 3 moves are left.
    void handleStateLoadGame();
    /// A cleared bomb goes back to idle and stays in the pool.
    void finishedHandleDestroy() override;

    eng::Vec2 getIndexInBoard() const { return boardCell_; }
    int getIndexValueBomber() const { return countdown_; }
    bool getIsActive() const { return active_; }
    eng::Label* getCountdownLabel() const { return label_.get(); }

  private:
    BomberBlock() = default;
    float fullScale() const { return scaleForWidth(kBombWidth); }
    void runAlert();

    int countdown_ = kStartCountdown;
    bool active_ = false;
    eng::Vec2 boardCell_;
    eng::RefPtr<eng::Label> label_;  // also a child of the bomb
    eng::RefPtr<eng::Animation> alert_;
    eng::RefPtr<eng::Animation> explode_;
};

}  // namespace tessellon
