#pragma once

#include <vector>

#include "board/BomberBlock.h"
#include "scenes/ModeScene.h"

namespace tessellon {

/// The play scene of the survival mode: the classic rules plus bombs. Every fifth move turns a
/// random ordinary brick into a bomb of 9; every move counts every bomb down; a bomb at 0 ends
/// the game; while a bomb has 4 or fewer moves left, new pieces come from a short list.
class SurvivalScene : public ModeScene<SurvivalScene, GameMode::Survival> {
  public:
    static eng::RefPtr<SurvivalScene> createSurvivalScene();

    static constexpr int kPoolSize = 10;
    static constexpr int kMovesPerBomb = 5;
    static constexpr int kUrgentCountdown = 4;

    void initArrBomber();
    BomberBlock* getBomber();
    void initBomberBlock();
    bool handleTouchEndItemBomber();
    void callBackBombExplode();

    /// Its cells also hold bombs: 100 + the countdown.
    static bool isStoredCell(int value);

    void initInitialTemplateItem() override;
    void handleGameOver() override;

    const std::vector<eng::RefPtr<BomberBlock>>& getBombPool() const { return pool_; }
    int getMoveCounter() const { return moveCounter_; }
    bool getIsBombExploded() const { return isBombExploded_; }

  protected:
    SurvivalScene() = default;

    void onBackgroundAdded() override { initArrBomber(); }
    void afterPiecePlaced() override;
    int chooseRefillShape(bool urgent) override;
    bool dealWhenNothingFits() override { return false; }
    int noMoreMoveFontSize() const override { return 50; }
    std::string noMoreMoveText() const override;
    double gameOverPopupDelay() const override { return 0.02; }
    bool gameOverPopupNoView() const override { return isBombExploded_; }
    int encodeCell(ItemBrick* brick) const override;
    void restoreCell(int column, int row, int value) override;

  private:
    friend class ModeScene<SurvivalScene, GameMode::Survival>;
    static eng::RefPtr<SurvivalScene> createLayer() { return createSurvivalScene(); }

    std::vector<eng::RefPtr<BomberBlock>> pool_;  // also children of the scene
    std::vector<int> preferred_;
    int moveCounter_ = 0;
    bool isBombExploded_ = false;
    float endTextDelay_ = 0.2f;
};

}  // namespace tessellon
