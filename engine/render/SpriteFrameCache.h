#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace eng {

/// A named rectangle of a texture.
class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rectPx, bool rotated, Vec2 offset,
                                      Size original);
    Texture* texture() const { return texture_.get(); }
    /// Pixels, y down from the top of the texture, as stored (turned when rotated).
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return original_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size original_;
};

/// The frames of every loaded sprite sheet, by name. Sheets use the common property-list
/// format: a "frames" dictionary whose entries hold "frame" {{x,y},{w,h}}, "offset" {x,y},
/// "rotated" and "sourceSize" {w,h}, and "metadata" with "textureFileName".
class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();
    /// Loads a sheet from the resource folders; returns the number of frames added (0 when the
    /// sheet or its texture is missing or malformed).
    std::size_t addSpriteFramesWithFile(const std::string& plistName);
    /// Parses a sheet already in memory; the texture is looked up by name through the texture cache.
    std::size_t addSpriteFramesFromData(std::string_view plistXml, const std::string& textureDir);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    std::size_t size() const { return frames_.size(); }
    void removeAll();

  private:
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames_;
};

/// Parses "{a,b}" into a vector and "{{a,b},{c,d}}" into a rectangle; false when malformed.
bool parsePlistVec(std::string_view text, Vec2& out);
bool parsePlistRect(std::string_view text, Rect& out);

}  // namespace eng
