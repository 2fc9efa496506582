#include "ui/SaveBanner.h"

#include <cmath>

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

// The score well as a panel `width` units wide, at its own height: its two rounded ends as
// drawn and, between them, copies of its straight middle laid side by side, overlapping each
// other and running under the ends. Nothing is stretched, so no edge is resampled into a seam.
void addPanel(eng::Node* parent, float width) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(kPanelFrame);
    if (!frame || frame->rotated() || frame->rect().size.x <= 2 * kCapPixels + 2) return;
    const float framePixels = frame->rect().size.x;
    const float middlePixels = framePixels - 2 * kCapPixels;
    const float span = width - 2 * kCapPixels + 4;  // 2 units under each end
    const int copies = static_cast<int>(std::ceil(span / (middlePixels - 2)));
    const float step = copies > 1 ? (span - middlePixels) / static_cast<float>(copies - 1) : 0;
    eng::RefPtr<eng::SpriteFrame> middle = slice(*frame, kCapPixels, middlePixels);
    for (int i = 0; i < copies; ++i) {
        auto part = eng::Sprite::createWithSpriteFrame(middle.get());
        part->setPosition(-span / 2 + middlePixels / 2 + step * static_cast<float>(i), 0);
        parent->addChild(part, 0);
    }
    auto left = eng::Sprite::createWithSpriteFrame(slice(*frame, 0, kCapPixels).get());
    auto right =
        eng::Sprite::createWithSpriteFrame(slice(*frame, framePixels - kCapPixels, kCapPixels).get());
    left->setPosition(-width / 2 + kCapPixels / 2, 0);
    right->setPosition(width / 2 - kCapPixels / 2, 0);
    parent->addChild(left, 1);
    parent->addChild(right, 1);
}

eng::RefPtr<eng::Label> addLine(eng::Node* parent, float size, eng::Color4B colour, float y) {
    auto label = eng::Label::createWithTTF("", kFont, size, {0, 0}, eng::TextHAlignment::Center);
    label->setTextColor(colour);
    label->enableShadow(kTextShadow, {2, -2});
    label->setPosition(0, y);
    parent->addChild(label, 2);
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
    addPanel(this, kWidth);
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
