/*
 * Carries a finished move from the board to the score. handleEatScore() drives it: it has the full
 * lines' bricks marked, destroys them, adds the points to score_, then starts the label motions,
 * plays the sound and tests the high score. score_ changes at once, while scoreLabel_ catches up
 * in a delayed callback. Banners are laid over the scene and take themselves off through the
 * callback that ends their motion.
 */
#include <limits>

#include "board/LineClearing.h"
#include "board/PlayLayout.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "scenes/PlayScene.h"

namespace tessellon {

namespace {
const eng::Color4B kBannerShadow{13, 27, 46, 153};

eng::RefPtr<eng::Label> makeBanner(const std::string& text, int size) {
    auto label = eng::Label::createWithTTF(text, PlayScene::kFont, static_cast<float>(size), {0, 0},
                                           eng::TextHAlignment::Center);
    label->setPosition(240, 480);
    // The starting size, from which bannerMotion() grows the label to 1.
    label->setScale(0.1f);
    label->setOpacity(255);
    label->enableShadow(kBannerShadow, {3, -3});
    return label;
}

// Grow in with a bounce, stay a second, fade out, then `done`.
eng::RefPtr<eng::Action> bannerMotion(std::function<void()> done) {
    // The steps run one after another, so `done` comes 0.5 + 1.0 + 0.5 = 2 seconds after the
    // start, when the label has faded out and can be removed.
    return eng::Sequence::create({
        eng::EaseElasticOut::create(eng::ScaleTo::create(0.5, 1.0f), 0.6f),
        eng::DelayTime::create(1.0),
        eng::FadeTo::create(0.5, 0),
        eng::CallFunc::create(std::move(done)),
    });
}
}  // namespace

bool PlayScene::checkArrContainVec(std::vector<eng::Vec2> cells, eng::Vec2 cell) {
    return board::containsCell(cells, cell);
}

// Only marks the bricks of full lines and stores each one's place in the destroy order; the grids
// stay as they are until handleEatScore() walks the marks. Returns the number of lines.
int PlayScene::handleBrickAddNewEater(std::vector<eng::Vec2> cells) {
    const board::ClearResult result = board::findFullLines(cells, filledForLines());
    for (const board::ClearedCell& c : result.cells) {
        ItemBrick* brick = bricks_[c.column][c.row];
        if (!brick) continue;
        brick->setIsDie(true);
        brick->setIndexDie(c.indexDie);
    }
    return result.lines;
}

// Marks first and clears afterwards, so a brick that lies in both a full row and a full column is
// still there while all lines are being found, and is destroyed once.
void PlayScene::handleEatScore(int placedBricks, std::vector<eng::Vec2> cells) {
    const int lines = handleBrickAddNewEater(std::move(cells));
    if (lines > 0) {
        for (int column = 0; column < board::kBoardCells; ++column) {
            for (int row = 0; row < board::kBoardCells; ++row) {
                ItemBrick* brick = bricks_[column][row];
                if (!brick || !brick->getIsDie()) continue;
                brick->handleDestoyBrick();
                // The cell must be emptied in both grids: occupancy_ decides what fits next,
                // bricks_ what is drawn and saved.
                bricks_[column][row] = nullptr;
                occupancy_[column][row] = false;
            }
        }
    }
    // Runs for a move without lines too, with lines = 0. The sum below is compared with the room
    // left, so it can't overflow: at a score of 2147483640 the room is 7, and 10 points give
    // 2147483647.
    const int points = pointsForMove(lines, placedBricks);
    // A score restored from a file edited by hand may sit near the top of int: it stops there.
    score_ =
        points > std::numeric_limits<int>::max() - score_ ? std::numeric_limits<int>::max() : score_ + points;
    setNumberAddScore(points);
    playEffect(std::string(board::moveSound(lines)).c_str());
    checkHighScore();
}

// Raises highScore_ in memory only; the setting is written in callBackGameOver(). bannerShown_ is
// passed in and then set, so that the rules can keep the banner to one showing.
void PlayScene::checkHighScore() {
    const board::HighScoreCheck check =
        board::checkHighScore(score_, highScore_, bannerShown_, isResumedGame_);
    highScore_ = check.highScore;
    if (!check.showBanner) return;
    bannerShown_ = true;
    showTextNewHighScore();
}

void PlayScene::setNumberAddScore(int points) {
    // Drops what is already scheduled on this layer, so callbacks a move needs, such as the tray
    // recheck, have to be scheduled after this call.
    unscheduleAllCallbacks();
    scoreLabel_->stopAllActions();
    // Without this, the sequence of a quick earlier move would go on and hide the label in the
    // middle of the new motion.
    addScoreLabel_->stopAllActions();
    addScoreLabel_->setString(formatNumber("+%i", points));
    ItemShapeGame* piece = currentPiece_.get();
    const eng::Vec2 from = piece ? piece->getPosition() : eng::Vec2{240, 465};
    addScoreLabel_->setPosition(board::addScoreTextPosition(from, piece ? piece->getTypeItemGame() : 0));
    addScoreLabel_->setOpacity(255);
    addScoreLabel_->setVisible(true);
    addScoreLabel_->runAction(eng::Sequence::create({
        eng::EaseSineOut::create(eng::MoveBy::create(0.4, board::kAddScoreRise)),
        eng::FadeTo::create(0.65, 0),
        eng::CallFunc::create([this] { callBackShowAddScore(); }),
    }));
    scoreLabel_->runAction(eng::Sequence::create({
        eng::DelayTime::create(board::kScoreLabelDelaySeconds),
        eng::CallFunc::create([this] { callBackSetScoreGame(); }),
    }));
}

void PlayScene::callBackShowAddScore() {
    addScoreLabel_->setVisible(false);
    addScoreLabel_->setPosition(layout::kParked);
}

void PlayScene::callBackSetScoreGame() {
    // Reads score_ when it fires, so the label shows the full total even if an earlier move's
    // update was stopped.
    scoreLabel_->setString(formatNumber("%i", score_));
}

void PlayScene::showTextNewHighScore() {
    auto banner = makeBanner("New High Score", 50);
    addChild(banner, 100);
    newHighScoreLabel_ = banner.get();
    banner->runAction(bannerMotion([this] { hideTextNewHighScore(); }));
}

void PlayScene::hideTextNewHighScore() {
    if (eng::Label* banner = newHighScoreLabel_.get()) banner->removeFromParent();
}

void PlayScene::showTextNoMoreMove() {
    auto banner = makeBanner(noMoreMoveText(), noMoreMoveFontSize());
    // One layer above the high score banner's 100, as both can be on screen together.
    addChild(banner, 101);
    noMoreMoveLabel_ = banner.get();
    banner->runAction(bannerMotion([this] { hideTextNoMoreMove(); }));
}

}  // namespace tessellon
