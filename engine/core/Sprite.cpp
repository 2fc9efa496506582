/*
 * Draws one textured rectangle and keeps its picture state consistent. Set-up by name or by file
 * ends in setSpriteFrame or setTexture, which replace the texture, source rectangle, rotation
 * flag, offset and content size together, so draw reads a matching set. The static creators ignore
 * a failed lookup: they hand back an empty sprite, not null.
 */
#include "engine/core/Sprite.h"

#include "engine/render/RenderQueue.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite);
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s(new Sprite);
    s->initWithSpriteFrameName(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> s(new Sprite);
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithFile(const std::string& imageFile) {
    RefPtr<Sprite> s(new Sprite);
    s->initWithFile(imageFile);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    RefPtr<Sprite> s(new Sprite);
    s->setTexture(std::move(texture));
    return s;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return setSpriteFrame(frameName);
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* t = TextureCache::shared().addImage(imageFile);
    if (!t) return false;
    setTexture(RefPtr<Texture>(t));
    return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::shared().getSpriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame is ignored, leaving the picture as it was.
    if (!frame) return;
    frame_ = RefPtr<SpriteFrame>(frame);
    texture_ = RefPtr<Texture>(frame->texture());
    rectPx_ = frame->rect();
    rotated_ = frame->rotated();
    frameOffset_ = frame->offset();
    // The content size is the frame's original size, which can differ from the rectangle's; draw
    // makes up the difference when it places the quad.
    setContentSize(frame->originalSize());
    markChanged();
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    markChanged();
    // The parameter holds the new texture, so dropping the frame first cannot free it even if the
    // frame was its other owner.
    frame_.reset();
    texture_ = std::move(texture);
    rotated_ = false;
    frameOffset_ = {};
    if (!texture_) {
        rectPx_ = {};
        setContentSize({0, 0});
        return;
    }
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    rectPx_ = Rect(0, 0, w, h);
    setContentSize({w, h});
}

void Sprite::draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    if (!texture_) return;
    // The stored rectangle is turned for rotated frames; the drawn quad has the upright size.
    const Size quad = rotated_ ? Size{rectPx_.size.y, rectPx_.size.x} : rectPx_.size;
    const Size content = getContentSize();
    // Centres the quad in the content box, then shifts it by the offset: content 100x80, quad
    // 60x40 and offset (5, -3) give (20 + 5, 20 - 3) = (25, 17).
    const Vec2 origin{(content.x - quad.x) * 0.5f + frameOffset_.x,
                      (content.y - quad.y) * 0.5f + frameOffset_.y};
    const Color3B c = getColor();
    queue.addQuad(texture_.get(), rectPx_, rotated_, world, quad, origin, {c.r, c.g, c.b, opacity});
}

}  // namespace eng
