/*
 * Builds a button from a sprite and a touch listener, and turns a press and a lift inside its area
 * into one callback. onTouchDown shows the pressed look; onTouchUp restores the normal one and
 * calls activate if the finger is still inside. The listener is registered at creation, dropped in
 * onExit and registered anew in onEnter with the priority kept in priority_.
 */
#include "ui/MButton.h"

#include "engine/core/Director.h"

namespace tessellon {

eng::RefPtr<MButton> MButton::createButtonWithFrameNameScaleTotal(const std::string& frame,
                                                                  const std::string& touchFrame,
                                                                  Callback callback, int priority,
                                                                  float normalScale, float touchScale) {
    return createButtonWithFrameNameScaleXY(frame, touchFrame, std::move(callback), priority, normalScale,
                                            normalScale, touchScale, touchScale);
}

eng::RefPtr<MButton> MButton::createButtonWithFrameNameScaleXY(const std::string& frame,
                                                               const std::string& touchFrame,
                                                               Callback callback, int priority,
                                                               float normalScaleX, float normalScaleY,
                                                               float touchScaleX, float touchScaleY) {
    eng::RefPtr<MButton> b(new MButton);
    b->normalFrame_ = frame;
    b->touchFrame_ = touchFrame;
    b->normalScaleX_ = normalScaleX;
    b->normalScaleY_ = normalScaleY;
    b->touchScaleX_ = touchScaleX;
    b->touchScaleY_ = touchScaleY;
    b->setPriority(priority);
    b->image_ = eng::Sprite::createWithSpriteFrameName(frame);
    b->image_->setScale(normalScaleX, normalScaleY);
    b->addChild(b->image_);
    // The image and the normal scales must be set by now, because initWithCallback derives the hit
    // size from them.
    b->initWithCallback(std::move(callback));
    return b;
}

MButton::~MButton() = default;

bool MButton::initWithCallback(Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    const eng::Size img = image_ ? image_->getContentSize() : eng::Size{};
    // A 100 x 60 image at scale 0.5 gives a 50 x 30 area, and rect() spans -25 to 25 and -15 to
    // 15. The pressed scale does not enter into it, so the area stays the same during a touch.
    hitSize_ = {img.x * normalScaleX_, img.y * normalScaleY_};
    callback_ = std::move(callback);
    selected_ = false;
    enabled_ = true;
    return true;
}

void MButton::setPriority(int priority) {
    priority_ = priority;
    // The old registration goes before the new listener is added, so that the button does not
    // answer a touch twice. The lambdas hold a bare this, so they must not be called once the
    // button is gone.
    listener_.reset();
    auto l = eng::TouchListener::create();
    l->swallowTouches = true;
    l->onTouchBegan = [this](eng::Touch& t) { return onTouchDown(t); };
    l->onTouchEnded = [this](eng::Touch& t) { onTouchUp(t); };
    eng::EventDispatcher& d = eng::Director::shared().eventDispatcher();
    d.addTouchListener(l, priority);
    listener_ = eng::ListenerRegistration(&d, l);
}

void MButton::showFrame(const std::string& name) {
    // An empty name keeps the current picture, as for a button without a touch frame.
    if (image_ && !name.empty()) image_->setSpriteFrame(name);
}

void MButton::setState1() {
    showFrame(normalFrame_);
}
void MButton::setState2() {
    showFrame(touchFrame_);
}

void MButton::activate() {
    if (enabled_ && callback_) callback_(this);
}

eng::Rect MButton::rect() const {
    return {-hitSize_.x * 0.5f, -hitSize_.y * 0.5f, hitSize_.x, hitSize_.y};
}

bool MButton::onTouchDown(eng::Touch& touch) {
    if (!rect().containsPoint(convertToNodeSpace(touch.getLocation()))) return false;
    selected();
    if (!toggle_ && !touchFrame_.empty()) showFrame(touchFrame_);
    if (image_) image_->setScale(touchScaleX_, touchScaleY_);
    return true;
}

void MButton::onTouchUp(eng::Touch& touch) {
    const bool inside = rect().containsPoint(convertToNodeSpace(touch.getLocation()));
    // The look is restored before the inside test, so a finger lifted elsewhere also ends the
    // pressed look.
    if (!toggle_) showFrame(normalFrame_);
    if (image_) image_->setScale(normalScaleX_, normalScaleY_);
    if (!inside) return;
    unselected();
    // The callback may replace the scene or remove this button's popup: nothing of the button
    // is used after it.
    eng::RefPtr<MButton> keep(this);
    activate();
}

void MButton::onEnter() {
    eng::Node::onEnter();
    setPriority(priority_);
}

void MButton::onExit() {
    listener_.reset();
    unscheduleAllCallbacks();
    stopAllActions();
    eng::Node::onExit();
}

}  // namespace tessellon
