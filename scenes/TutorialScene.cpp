/*
 * Plays three prepared steps on the play scene's board, with a moving hand showing what to do.
 * layOutStep() builds a step; once its piece is placed, afterPiecePlaced() waits briefly and
 * hanldeFinishTutorial() lays out the next one or, after the third, records that the tutorial is
 * done and starts the chosen mode. During a step occupancy_ marks every cell but the gap as taken,
 * so it no longer matches the bricks drawn, and filledForLines() makes up for the difference.
 */
#include "scenes/TutorialScene.h"

#include "board/LineClearing.h"
#include "board/PlayLayout.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/settings/Settings.h"
#include "scenes/TutorialSteps.h"
#include "services/GameKeys.h"
#include "ui/Navigator.h"

namespace tessellon {

namespace {
// The hand lies over its circle and both over the target frame. kDarkZ orders children within
// overlay_, which itself sits at kOverlayZ.
constexpr int kHandZ = 20, kCircleZ = 19, kTargetZ = 18, kOverlayZ = 14, kDarkZ = 15;
constexpr std::uint8_t kDarkAlpha = 155;
}  // namespace

TutorialScene::TutorialScene() : PlayScene(GameMode::Classic) {}

eng::RefPtr<TutorialScene> TutorialScene::createGameScene() {
    return eng::RefPtr<TutorialScene>(new TutorialScene);
}

eng::RefPtr<eng::Scene> TutorialScene::createScene() {
    auto scene = eng::Scene::create();
    auto layer = createGameScene();
    layer->initScene();
    scene->addChild(layer);
    return scene;
}

// The first step comes last because layOutStep() uses the hand, circle, target and overlay made
// here.
void TutorialScene::initScene() {
    addDecoration();
    addScoreLabels();
    addBoard();
    auto pause = eng::Sprite::createWithSpriteFrameName("button_pause.png");
    pause->setPosition(426, 754);
    pause->setScale(0.7f, 0.66f);
    addChild(pause, 3, kPauseButtonTag);
    setTrayRects(67);
    highScore_ = getHeightScoreGame();

    hand_ = eng::Sprite::createWithSpriteFrameName("handHelp.png");
    hand_->setRotation(-30);
    addChild(hand_, kHandZ);
    circle_ = eng::Sprite::createWithSpriteFrameName("circleTouchHelp.png");
    addChild(circle_, kCircleZ);
    target_ = eng::Sprite::createWithSpriteFrameName("boundRectHelp.png");
    addChild(target_, kTargetZ);
    overlay_ = eng::Node::create();
    addChild(overlay_, kOverlayZ);
    initTutorial1();
}

void TutorialScene::initTutorial1() {
    layOutStep(1);
}

void TutorialScene::initTutorial2() {
    layOutStep(2);
}

void TutorialScene::initTutorial3() {
    layOutStep(3);
}

// The order counts: step_ is set before runActionHandHelp() reads it, and the grid is filled
// before openGap() frees the gap. Step 1 has no old overlay or blinking to remove.
void TutorialScene::layOutStep(int step) {
    const tutorial::StepLayout& s = tutorial::stepLayout(step);
    if (step > 1) overlay_->removeAllChildren();
    step_ = step;
    stopActionHandHelp();
    // The blinking repeats forever, so the previous step's would otherwise run alongside the new
    // one.
    if (step > 1) target_->stopAllActions();
    placeTargetFrame(s);
    addDarkening(s);
    // Every cell counts as taken except the gap, drawn or not: the piece fits nowhere else.
    for (auto& column : occupancy_) column.fill(true);
    // The step's only piece goes in the middle slot, in its own colour.
    dealPiece(2, s.shape, -1);
    drawBricks(s);
    openGap(s);
    runActionHandHelp();
}

void TutorialScene::placeTargetFrame(const tutorial::StepLayout& s) {
    target_->setPosition(s.targetPosition);
    target_->setRotation(s.targetRotation);
    target_->setScale(s.targetScale.x, s.targetScale.y);
    // Half a second shown, half a second hidden.
    target_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Show::create(), eng::DelayTime::create(0.5), eng::Hide::create(),
                               eng::DelayTime::create(0.5)})));
}

void TutorialScene::addDarkening(const tutorial::StepLayout& s) {
    for (const eng::Rect& r : s.darkening) {
        auto dark = eng::LayerColor::create({0, 0, 0, kDarkAlpha}, r.size.x, r.size.y);
        dark->setPosition(r.origin);
        overlay_->addChild(dark, kDarkZ);
    }
}

// The step's text runs from the highest board row down, so line i is row 9 - i on the board of 10:
// a '3' at rows[2][4] becomes a brick of colour 3 at column 4, row 7. Characters other than '0' to
// '5' draw nothing.
void TutorialScene::drawBricks(const tutorial::StepLayout& s) {
    for (int i = 0; i < board::kBoardCells; ++i) {
        const int row = board::kBoardCells - 1 - i;
        for (int column = 0; column < board::kBoardCells; ++column) {
            const char ch = s.rows[i][column];
            if (ch >= '0' && ch <= '5') initItemBrick(column, row, ch - '0');
        }
    }
}

// Uses the same flipped rows as drawBricks(); the cells marked 'o' are the ones the piece can
// take.
void TutorialScene::openGap(const tutorial::StepLayout& s) {
    for (int i = 0; i < board::kBoardCells; ++i)
        for (int column = 0; column < board::kBoardCells; ++column)
            if (s.rows[i][column] == 'o') occupancy_[column][board::kBoardCells - 1 - i] = false;
}

// Leaves occupancy_ alone, unlike placeBrickOnCell(), since layOutStep() has already marked the
// cell as taken.
void TutorialScene::initItemBrick(int column, int row, int colour) {
    auto brick = ItemBrick::createBrick(colour);
    addChild(brick, layout::kBoardBrickZ);
    brick->setPosition(ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)}));
    bricks_[column][row] = brick.get();
}

void TutorialScene::stopActionHandHelp() {
    hand_->stopAllActions();
    circle_->stopAllActions();
    hand_->setVisible(false);
    circle_->setVisible(false);
}

void TutorialScene::runActionHandHelp() {
    // Never two loops at once, whoever calls it.
    hand_->stopAllActions();
    circle_->stopAllActions();
    circle_->setScale(0);
    hand_->setScale(1);
    hand_->setVisible(true);
    circle_->setVisible(true);
    // Keeps stepLayout() to the steps 1 to 3.
    if (step_ < 1 || step_ > 3) return;
    const tutorial::StepLayout& s = tutorial::stepLayout(step_);
    hand_->setPosition(s.handStart);
    circle_->setPosition(s.circleStart);
    // The hand shrinks as if pressing, drags to the goal, lets go and returns, 0.45 + 0.65 + 0.45
    // + 0.4 = 1.95 seconds a round. The circle below uses the same times so that the two stay
    // together.
    hand_->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(0.45, 0.85f),
        eng::MoveTo::create(0.65, s.handGoal),
        eng::ScaleTo::create(0.45, 1.0f),
        eng::MoveTo::create(0.4, s.handStart),
    })));
    circle_->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(0.45, 1.0f),
        eng::MoveTo::create(0.65, s.circleGoal),
        eng::ScaleTo::create(0.45, 0.0f),
        eng::MoveTo::create(0.4, s.circleStart),
    })));
}

void TutorialScene::handleMoveCurrentItemShape(eng::Vec2 target, bool back) {
    ItemShapeGame* piece = currentPiece_.get();
    if (!piece) return;
    const double seconds = piece->getPosition().distance(target) / 100.0 * 0.06;
    piece->stopAllActions();
    // handleTouchMove() ignores the finger until the callback at the end of the motion clears
    // this; otherwise both would set the position.
    liftInProgress_ = true;
    auto done = back ? eng::CallFunc::create([this] { finishedMoveIdle(); })
                     : eng::CallFunc::create([this] { finishedMoveClick(); });
    piece->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, target), done}));
    piece->runAction(eng::ScaleTo::create(seconds, back ? ItemShapeGame::kTrayScale : 1.0f));
}

void TutorialScene::finishedMoveClick() {
    liftInProgress_ = false;
}

void TutorialScene::finishedMoveIdle() {
    liftInProgress_ = false;
}

void TutorialScene::handleTouchMove(eng::Touch& touch) {
    ItemShapeGame* piece = currentPiece_.get();
    if (!piece || liftInProgress_) return;
    // Adds the finger's movement rather than jumping to it, so the piece keeps its distance from
    // the finger.
    piece->setPosition(piece->getPosition() + (touch.getLocation() - touch.getPreviousLocation()));
}

// Replaces the usual refill and save with a short wait before the next step.
void TutorialScene::afterPiecePlaced() {
    scheduleOnce([this] { hanldeFinishTutorial(); }, 0.25, "finishStep");
}

// A line counts only where a cell is both taken and holds a brick. A row with all 10 cells marked
// as taken but only 7 bricks drawn is therefore not full.
OccupancyGrid TutorialScene::filledForLines() const {
    OccupancyGrid withBricks{};
    for (int c = 0; c < board::kBoardCells; ++c)
        for (int r = 0; r < board::kBoardCells; ++r) withBricks[c][r] = bricks_[c][r] != nullptr;
    return board::cellsSetInBoth(occupancy_, withBricks);
}

void TutorialScene::hanldeFinishTutorial() {
    switch (step_) {
        case 1:
            initTutorial2();
            return;
        case 2:
            initTutorial3();
            return;
        case 3:
            break;
        default:
            // With no step laid out, nothing is recorded.
            return;
    }
    // Written and flushed before leaving, so the tutorial counts as done even if no mode was
    // chosen.
    eng::Settings::shared().setInteger(keys::kTutorialDone, keys::kDoneValue);
    eng::Settings::shared().flush();
    // The mode the menu chose follows; with none chosen the tutorial stays.
    const std::vector<GameMode> chosen = GameSession::current().playedModes();
    if (!chosen.empty()) Navigator::shared().startNewGame(chosen.front());
}

}  // namespace tessellon
