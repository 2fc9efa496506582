/*
 * Builds, recolours and destroys single bricks. Scales derive from the picture's width, and the
 * destroy animation finishes in a virtual hook that decides what becomes of the brick.
 */
#include "board/ItemBrick.h"

#include <cstdio>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace tessellon {

namespace {
constexpr double kRippleStep = 0.02;
constexpr float kGrowBy = 0.13f;
}  // namespace

std::string brickFrameName(int colour) {
    char name[100];
    std::snprintf(name, sizeof name, "Square%i.png", colour);
    return name;
}

eng::RefPtr<ItemBrick> ItemBrick::createBrick(int colour) {
    eng::RefPtr<ItemBrick> brick(new ItemBrick);
    // The result is ignored on purpose: without a picture the brick still exists.
    brick->initWithSpriteFrameName(brickFrameName(colour));
    brick->indexItemBrick_ = colour;
    brick->initEntity(0);
    return brick;
}

ItemBrick::~ItemBrick() = default;

float ItemBrick::scaleForWidth(float width) const {
    const float w = getContentSize().x;
    // A picture 79 wide gives 0.5 for a width of 39.5; the test avoids dividing by zero.
    return w > 0.0f ? width / w : 1.0f;
}

void ItemBrick::initEntity(int /*unused*/) {
    isBomber_ = false;
    setScale(scaleForWidth(kBrickWidth));
}

void ItemBrick::replaceTypeItemBrick(int colour) {
    indexItemBrick_ = colour;
    setSpriteFrame(brickFrameName(colour));
}

void ItemBrick::finishedHandleDestroy() {
    removeFromParent();
}

// The index staggers neighbours into a ripple: index 5 waits 0.1 s and is gone after 0.45 s.
void ItemBrick::handleDestoyBrick() {
    const float start = getScale();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(indexDie_ * kRippleStep),
        eng::ScaleTo::create(0.1, start + kGrowBy),
        eng::ScaleTo::create(0.25, 0.0f),
        eng::CallFunc::create([this] { finishedHandleDestroy(); }),
    }));
}

}  // namespace tessellon
