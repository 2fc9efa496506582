/*
 * Runs one reusable bomb. createBomber builds the sprite, its number label and both animations
 * once, and resetBomber then parks the bomb hidden and off the board. handleActiveBomber puts it
 * on a cell, handleIndexBomber takes one off the count per call, and finishedHandleDestroy parks
 * it again, so the same object can serve many times.
 */
#include "board/BomberBlock.h"

#include <cstdio>

#include "board/ManagerGame.h"
#include "board/PlayLayout.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/SpriteFrameCache.h"

namespace tessellon {

namespace {
constexpr double kFrameSeconds = 0.085;

// Frames missing from the cache are skipped, which shortens the animation instead of failing. A
// number may repeat: the alert list ends on 0 again.
eng::RefPtr<eng::Animation> animationOf(const char* format, std::initializer_list<int> numbers) {
    std::vector<eng::RefPtr<eng::SpriteFrame>> frames;
    for (int n : numbers) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::shared().getSpriteFrameByName(name))
            frames.emplace_back(f);
    }
    return eng::Animation::create(std::move(frames), kFrameSeconds, 1);
}

std::string number(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", v);
    return text;
}
}  // namespace

eng::RefPtr<BomberBlock> BomberBlock::createBomber() {
    eng::RefPtr<BomberBlock> bomb(new BomberBlock);
    if (!bomb->initWithSpriteFrameName("bomb_0.png")) return nullptr;
    bomb->initBomber();
    return bomb;
}

BomberBlock::~BomberBlock() = default;

void BomberBlock::initBomber() {
    setScale(fullScale());
    markAsBomber();
    countdown_ = kStartCountdown;
    const eng::Size size = getContentSize();
    label_ =
        eng::Label::createWithTTF(number(countdown_), layout::kFont, 40, {0, 0}, eng::TextHAlignment::Center);
    label_->setPosition(size.x * 0.5f, size.y * 0.5f + 3.5f);
    label_->enableShadow({13, 27, 46, 180}, {2, -2});
    addChild(label_, 1);
    initAnimationAlert();
    initAnimationExplode();
    // Comes last because the reset uses label_, which must exist by then.
    resetBomber();
}

void BomberBlock::initAnimationAlert() {
    alert_ = animationOf("bomb_%d.png", {0, 1, 2, 3, 4, 5, 0});
}

void BomberBlock::initAnimationExplode() {
    explode_ = animationOf("explode_%d.png", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

void BomberBlock::resetBomber() {
    stopAllActions();
    setIsDie(false);
    setIsEnableDie(false);
    setIndexDie(0);
    active_ = false;
    countdown_ = kStartCountdown;
    boardCell_ = {0, 0};
    setPosition(-1000, -10000);
    setVisible(false);
    setScale(fullScale());
    label_->setVisible(true);
    // Both animations change the sprite's frame, so the idle picture is set again for the next
    // use.
    setSpriteFrame("bomb_0.png");
}

// Stops whatever still runs first, then rewrites the label, whose text resetBomber leaves alone.
void BomberBlock::handleActiveBomber(eng::Vec2 cell, int countdown) {
    stopAllActions();
    boardCell_ = cell;
    countdown_ = countdown;
    active_ = true;
    setPosition(ManagerGame::getPosWithIndex(cell) - eng::Vec2{0, kDropBelowCentre});
    setVisible(true);
    label_->setString(number(countdown_));
    setScale(fullScale() - 0.35f);
    runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.75, fullScale()), 0.4f));
}

void BomberBlock::runAlert() {
    runAction(eng::RepeatForever::create(eng::Animate::create(alert_)));
}

bool BomberBlock::handleIndexBomber() {
    --countdown_;
    label_->setString(number(countdown_));
    // The equality starts the endless alert once, on the step from 4 to 3; the steps to 2 and 1
    // leave it running. A bomb restored at 3 or less never passes this step, so
    // handleStateLoadGame starts its alert.
    if (countdown_ == kAlertFrom) runAlert();
    if (countdown_ != 0) return true;
    // The alert repeats forever and would otherwise compete with the explosion for the sprite's
    // frame.
    stopAllActions();
    label_->setVisible(false);
    setPositionY(getPositionY() + 4.0f);
    runAction(eng::Animate::create(explode_));
    return false;
}

void BomberBlock::handleStateLoadGame() {
    // Cuts off the pop-in begun by handleActiveBomber; the scale must then be set by hand, as the
    // stopped action would leave it partway.
    stopAllActions();
    setScale(fullScale());
    if (countdown_ >= 1 && countdown_ <= kAlertFrom) runAlert();
}

void BomberBlock::finishedHandleDestroy() {
    resetBomber();
}

}  // namespace tessellon
