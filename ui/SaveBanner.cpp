#include "ui/SaveBanner.h"

#include "engine/core/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace tessellon {

namespace {
constexpr const char* kFont = "fonts/UTM Colossalis.ttf";
constexpr const char* kPanelFrame = "container_score_gamePlay.png";
constexpr float kCapPixels = 26;  // the rounded end of the panel (corner radius 22 and its rim)
const eng::Color4B kWarmAccent{255, 181, 71, 255};
const eng::Color4B kWhite{255, 255, 255, 255};
const eng::Color4B kTextShadow{13, 27, 46, 153};

// A part of a sheet's frame as a frame of its own: `from` and `width` in the frame's pixels.
eng::RefPtr<eng::SpriteFrame> slice(const eng::SpriteFrame& frame, float from, float width) {
    const eng::Rect& r = frame.rect();
    return eng::SpriteFrame::create(eng::RefPtr<eng::Texture>(frame.texture()),
                                    eng::Rect(r.origin.x + from, r.origin.y, width, r.size.y), false, {0, 0},
                                    {width, r.size.y});
}

// The score well as a panel `width` units wide and `height` high: its two rounded ends as drawn,
// its straight middle stretched between them.
void addPanel(eng::Node* parent, float width, float height) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(kPanelFrame);
    if (!frame || frame->rotated() || frame->rect().size.x <= 2 * kCapPixels) return;
    const float framePixels = frame->rect().size.x;
    const float scaleY = height / frame->rect().size.y;
    const float middle = width - 2 * kCapPixels;
    auto left = eng::Sprite::createWithSpriteFrame(slice(*frame, 0, kCapPixels).get());
    auto centre = eng::Sprite::createWithSpriteFrame(slice(*frame, kCapPixels, framePixels - 2 * kCapPixels).get());
    auto right =
        eng::Sprite::createWithSpriteFrame(slice(*frame, framePixels - kCapPixels, kCapPixels).get());
    left->setPosition(-width / 2 + kCapPixels / 2, 0);
    centre->setPosition(0, 0);
    right->setPosition(width / 2 - kCapPixels / 2, 0);
    centre->setScaleX(middle / (framePixels - 2 * kCapPixels));
    for (eng::Sprite* part : {left.get(), centre.get(), right.get()}) {
        part->setScaleY(scaleY);
        parent->addChild(eng::RefPtr<eng::Node>(part), 0);
    }
}

eng::RefPtr<eng::Label> addLine(eng::Node* parent, float size, eng::Color4B colour, float y) {
    auto label = eng::Label::createWithTTF("", kFont, size, {0, 0}, eng::TextHAlignment::Center);
    label->setTextColor(colour);
    label->enableShadow(kTextShadow, {2, -2});
    label->setPosition(0, y);
    parent->addChild(label, 1);
    return label;
}
}  // namespace

eng::RefPtr<SaveBanner> SaveBanner::create() {
    eng::RefPtr<SaveBanner> banner(new SaveBanner);
    banner->build();
    return banner;
}

void SaveBanner::build() {
    setPosition(kCentreX, kCentreY);
    setGlobalZOrder(kGlobalZ);
    addPanel(this, kWidth, kHeight);
    headline_ = addLine(this, 22, kWarmAccent, 11);
    cause_ = addLine(this, 19, kWhite, -13);
}

void SaveBanner::setMessage(const std::string& message) {
    const std::size_t colon = message.find(": ");
    headline_->setString(colon == std::string::npos ? message : message.substr(0, colon + 1));
    cause_->setString(colon == std::string::npos ? std::string() : message.substr(colon + 2));
}

std::string SaveBanner::getMessage() const {
    const std::string& cause = cause_->getString();
    return cause.empty() ? headline_->getString() : headline_->getString() + " " + cause;
}

void SaveBanner::onExit() {
    eng::Node::onExit();
    if (onLeftStage_) onLeftStage_();
}

}  // namespace tessellon
