#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/SpriteFrameCache.h"

namespace eng {

/// A textured rectangle: a frame of a sprite sheet or a whole image file. Anchor (0.5, 0.5).
/// A sprite whose frame or image is missing draws nothing and has zero size.
class Sprite : public Node {
  public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    /// An image file from the resource folders.
    static RefPtr<Sprite> createWithFile(const std::string& imageFile);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);

    /// Returns false (and keeps the current frame) when no frame has that name.
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    void setTexture(RefPtr<Texture> texture);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const { return texture_.get(); }
    bool hasPicture() const { return texture_ != nullptr; }

    void draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) override;

  protected:
    Sprite();
    /// Initialisers for subclasses (they return false when the picture is missing).
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithFile(const std::string& imageFile);

  private:
    RefPtr<SpriteFrame> frame_;
    RefPtr<Texture> texture_;
    Rect rectPx_;
    bool rotated_ = false;
    Vec2 frameOffset_;
};

}  // namespace eng
