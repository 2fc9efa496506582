#pragma once

#include "engine/core/Sprite.h"
#include "scenes/PlayScene.h"
#include "scenes/TutorialSteps.h"

namespace tessellon {

/// The scripted first game: three steps, each a prepared board with one gap, one piece in the
/// middle slot that fits only there, the rest of the screen darkened and a hand that shows the
/// move. After step 3 the tutorial is marked finished and the chosen mode starts.
/// It is the classic scene without pause, keys, saving, score display, banner, ghost, refill
/// and game-over test.
class TutorialScene : public PlayScene {
  public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<TutorialScene> createGameScene();

    void initScene() override;
    void initTutorial1();
    void initTutorial2();
    void initTutorial3();
    void initItemBrick(int column, int row, int colour);
    void runActionHandHelp();
    void stopActionHandHelp();
    void hanldeFinishTutorial();

    void handleMoveCurrentItemShape(eng::Vec2 target, bool back) override;
    void finishedMoveClick() override;
    void finishedMoveIdle() override;
    void handleTouchMove(eng::Touch& touch) override;
    void setNumberAddScore(int) override {}
    void showTextNewHighScore() override {}
    const char* getPlayName() const override { return "tutorial"; }

    int getTutorialStep() const { return step_; }
    eng::Sprite* getHand() const { return hand_.get(); }
    eng::Sprite* getTouchCircle() const { return circle_.get(); }
    eng::Sprite* getTargetFrame() const { return target_.get(); }
    eng::Node* getOverlay() const { return overlay_.get(); }

  protected:
    TutorialScene();
    bool& gameOverFlag() override { return gameOver_; }
    bool& gamePlayingFlag() override { return playing_; }
    bool wantsKeys() const override { return false; }
    float trayLine() const override { return layout::kTutorialTrayLine; }
    bool usesGhost() const override { return false; }
    void onPiecePicked() override { stopActionHandHelp(); }
    void afterPiecePlaced() override;
    void afterPieceReturned() override { runActionHandHelp(); }
    OccupancyGrid filledForLines() const override;

  private:
    void layOutStep(int step);
    void placeTargetFrame(const tutorial::StepLayout& step);
    void addDarkening(const tutorial::StepLayout& step);
    void drawBricks(const tutorial::StepLayout& step);
    void openGap(const tutorial::StepLayout& step);

    int step_ = -1;
    eng::RefPtr<eng::Sprite> hand_, circle_, target_;
    eng::RefPtr<eng::Node> overlay_;
    bool gameOver_ = false;  // never set: the tutorial has no end of game
    bool playing_ = false;
};

}  // namespace tessellon
