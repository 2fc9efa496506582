// The popup's common frame, its touch handling and its closing. The builders live in
// PopupPause.cpp, PopupConfirm.cpp and PopupGameOver.cpp; the button callbacks in PopupActions.cpp.

#include "ui/PopupLayer.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "ui/MButton.h"
#include "ui/MenuScene.h"

namespace tessellon {

namespace {

// Black at alpha 200 of 255, so roughly a fifth of the scene's brightness still shows through.
constexpr eng::Color4B kDim{0, 0, 0, 200};
constexpr float kGrowInPeriod = 0.6f;
constexpr double kCloseSeconds = 0.08;
constexpr float kClosedScale = 0.1f;

}  // namespace

// The kind is stored before the builder runs, and the touch handlers read it later to decide
// whether peeking applies. `noView` matters to the game-over popup alone; the other kinds ignore
// it.
eng::RefPtr<PopupLayer> PopupLayer::createPopup(ccTypePopup kind, bool noView) {
    eng::RefPtr<PopupLayer> popup(new PopupLayer);
    popup->kind_ = kind;
    popup->setAnchorPoint({0, 0});
    popup->setPosition(0, 0);
    popup->setTag(kTag);
    popup->setLocalZOrder(kZOrder);
    switch (kind) {
        case ccPopupPause:
            popup->initPauseGame();
            break;
        case ccPopupGameOver:
            popup->initGameOver(noView);
            break;
        case ccPopupExit:
            popup->initExitGame();
            break;
        case ccPopupUpdate:
            popup->initUpdateGame();
            break;
    }
    return popup;
}

PopupLayer::~PopupLayer() = default;

// The container starts at a hundredth of its size so that growIn, the builders' last step, has
// something to enlarge. The dim layer's pointer is dropped here, so `dimLayer_` stays null for
// popups built on this frame.
void PopupLayer::initCommonFrame() {
    setContentSize(kScreen);
    addDimLayer();
    addContainer(0.01f);
}

eng::RefPtr<eng::LayerColor> PopupLayer::addDimLayer() {
    auto dim = eng::LayerColor::create(kDim, kScreen.x, kScreen.y);
    dim->setPosition(0, 0);
    addChild(dim);
    return dim;
}

// Content is placed relative to the screen's middle: a button at y -48 ends up at 400 - 48 = 352.
// This overwrites `container_` without detaching the previous one, so a caller that rebuilds the
// content removes the old container first.
void PopupLayer::addContainer(float scale) {
    container_ = eng::Node::create();
    container_->setAnchorPoint({0.5f, 0.5f});
    container_->setPosition(kScreenCentre);
    container_->setScale(scale);
    addChild(container_);
}

void PopupLayer::addMainPanel(eng::Vec2 position) {
    constexpr float kPanelSide = 390;
    auto panel = eng::Sprite::createWithFile("bg_popup_main.png");
    panel->setPosition(position);
    const eng::Size size = panel->getContentSize();
    // Each axis gets its own scale, so a 195 × 260 picture is stretched by 2 and 1.5. An empty
    // picture keeps its scale, which avoids dividing by zero.
    if (size.x > 0 && size.y > 0) panel->setScale(kPanelSide / size.x, kPanelSide / size.y);
    container_->addChild(panel);
}

// Needs addContainer to have run. The reset question skips this step because its container is
// created at full scale.
void PopupLayer::growIn(double seconds) {
    container_->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(seconds, 1.0f), kGrowInPeriod));
}

void PopupLayer::addButton(const char* frame, eng::Vec2 position, float normalScale, float touchScale,
                           void (PopupLayer::*callback)()) {
    // The buttons are inside this popup, so their callbacks never outlive it.
    auto button = MButton::createButtonWithFrameNameScaleTotal(
        frame, frame, [this, callback](eng::Node*) { (this->*callback)(); },
        static_cast<int>(buttonPriority_), normalScale, touchScale);
    button->setPosition(position);
    container_->addChild(button);
}

void PopupLayer::addSoundSwitch(eng::Vec2 position, float normalScale, float touchScale) {
    auto sound = MButton::createButtonWithFrameNameScaleTotal(
        "button_sound_on.png", "button_sound_off.png", [this](eng::Node*) { callbackSoundGame(); },
        static_cast<int>(buttonPriority_), normalScale, touchScale);
    sound->enableToggleButton();
    sound->setPosition(position);
    container_->addChild(sound, 0, kSoundSwitchTag);
    // Picks the picture from the current effects volume, and also writes that state back as 0 or 1
    // to both the effects and the music volume.
    syncSoundSwitch(sound.get());
}

// Pause puts the row at -130, game over at -48 - 23 - 80 = -151.
void PopupLayer::addSmallButtonRow(float y) {
    addButton("button_high_score.png", {kTopScoreButtonX, y}, 0.7f, 0.67f, &PopupLayer::callbackTopScore);
    addButton("button_home.png", {kHomeButtonX, y}, 0.7f, 0.67f, &PopupLayer::callBackMenuGame);
    addSoundSwitch({kSoundSwitchX, y}, 0.7f, 0.67f);
}

// Touch handling. The buttons (−2000) are served first; whatever they leave, the popup claims,
// so nothing behind it ever sees a touch.

namespace {

/// The node's picture as a rectangle centred on its position, in its parent's coordinates.
bool hitsPicture(const eng::Node& node, eng::Vec2 point) {
    // The content size is unscaled, hence the factors. A 640 × 400 picture at scale 0.5 centred on
    // (240, 635) covers x 80 to 400 and y 535 to 735.
    const eng::Size size{node.getContentSize().x * node.getScaleX(),
                         node.getContentSize().y * node.getScaleY()};
    const eng::Vec2 centre = node.getPosition();
    return eng::Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y).containsPoint(point);
}

}  // namespace

void PopupLayer::onEnter() {
    eng::Node::onEnter();
    auto listener = eng::TouchListener::create();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](eng::Touch& t) { return onTouchDown(t); };
    listener->onTouchEnded = [this](eng::Touch& t) { onTouchUp(t); };
    // A cancelled touch counts as a release; otherwise an interrupted peek would leave the content
    // hidden.
    listener->onTouchCancelled = [this](eng::Touch& t) { onTouchUp(t); };
    eng::EventDispatcher& dispatcher = eng::Director::shared().eventDispatcher();
    // One step after the buttons: -2000 + 1 = -1999, and lower numbers are served earlier.
    dispatcher.addTouchListener(listener, static_cast<int>(buttonPriority_) + 1);
    listener_ = eng::ListenerRegistration(&dispatcher, listener);
}

void PopupLayer::onExit() {
    // The listener's lambdas hold a bare `this`, so the registration lasts only while the popup is
    // on stage.
    listener_.reset();
    eng::Node::onExit();
}

bool PopupLayer::onTouchDown(eng::Touch& touch) {
    // Only while the picture is shown here: a later popup may have taken it away.
    if (crossPromotion_ && crossPromotion_->getParent() == this &&
        hitsPicture(*crossPromotion_, convertToNodeSpace(touch.getLocation()))) {
        callBackMoreGame();
    }
    // `viewButton_` is null when the popup was built with `noView`, and then there is no peek.
    if (kind_ == ccPopupGameOver && viewButton_) beginPeekIfOnViewButton(touch);
    // Claimed wherever it lands, which also brings the matching release to onTouchUp.
    return true;
}

void PopupLayer::onTouchUp(eng::Touch& touch) {
    if (kind_ == ccPopupGameOver && viewButton_) endPeek(touch);
}

// Hides the content for as long as the finger stays down. The view button is a child of the popup
// rather than of the container, so it remains visible.
void PopupLayer::beginPeekIfOnViewButton(const eng::Touch& touch) {
    if (!hitsPicture(*viewButton_, convertToNodeSpace(touch.getLocation()))) return;
    // Remembered so that the release of a different finger does not end the peek.
    peekTouchId_ = touch.getId();
    viewButton_->setScale(0.95f);
    container_->setVisible(false);
    if (dimLayer_) dimLayer_->setVisible(false);
    // Out of reach too: the hidden buttons stay registered and would still take touches.
    container_->setPosition(-2000, -2000);
}

// A visible container means no peek is running. Where the finger lifts does not matter, only which
// one it is.
void PopupLayer::endPeek(const eng::Touch& touch) {
    if (container_->isVisible() || touch.getId() != peekTouchId_) return;
    viewButton_->setScale(1.0f);
    container_->setVisible(true);
    if (dimLayer_) dimLayer_->setVisible(true);
    // Must match the position set in addContainer, or the content would jump after a peek.
    container_->setPosition(kScreenCentre);
}

// Shrinks the content to a tenth in 0.08 seconds and only then removes the popup, which stays on
// stage until the sequence ends. Without a container there is nothing to animate, so it goes at
// once.
void PopupLayer::callbackReturnGame() {
    if (!container_) return hideShowLayer();
    container_->runAction(eng::Sequence::create({eng::ScaleTo::create(kCloseSeconds, kClosedScale),
                                                 eng::CallFunc::create([this] { hideShowLayer(); })}));
}

// The parent may hold the last reference, so no member should be used after this call.
void PopupLayer::hideShowLayer() {
    removeFromParent();
}

}  // namespace tessellon
